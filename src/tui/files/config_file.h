// Saving the configuration to a 512-byte file (or its readable form, for a
// name ending in .json) and loading it from one: the
// commands of menu keys W and R and the file steps they are built from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_store.h"
#include "tui/session.h"

namespace qt77 {

// The one file a file command has open, only while the command runs.
struct OpenConfigFile {
  std::string name;  // as typed, for the notice line
  std::unique_ptr<InputFile> input;
  std::unique_ptr<OutputFile> output;
  bool failed = false;  // a write failed: closing abandons the file, the old one stays
};

CommandEnd SaveConfigFile(Session& s);
CommandEnd LoadConfigFile(Session& s);
// Ctrl-S: saves the working configuration to the file the program was
// started with, in that file's form, through the file store's safe save;
// the notice line says it did or why not. No such file: a beep.
CommandEnd SaveStartFile(Session& s);

// What a file step did: `done` when it succeeded; otherwise `notice` is the
// notice line's text saying why (empty where the screens say it all).
struct FileStepResult {
  bool done = true;
  std::string notice;
};

// The file steps say whether they succeeded. A failed write also marks the
// file failed, so that CloseFile abandons it.
// A name comes as typed (code page 437) and reaches the file store in the
// locale's encoding; one the locale cannot spell does not open.
// Asks before replacing an existing file, then opens `name` for writing.
FileStepResult OpenForWrite(Session& s, OpenConfigFile& file, const std::string& name);
FileStepResult OpenForRead(Session& s, OpenConfigFile& file, const std::string& name);
FileStepResult WriteFileByte(Session& s, OpenConfigFile& file, uint8_t byte);
// Closes the open file, if any. A file being written replaces the old one
// only when no write failed; otherwise it is abandoned and the old file
// stays. Not done when the file was abandoned or, after the file error,
// when finishing it failed.
FileStepResult CloseFile(Session& s, OpenConfigFile& file);
// " CANNOT OPEN FILE => " and the name on the file box line, a beep, two
// seconds, then the keys typed meanwhile are discarded.
void ShowCannotOpen(Session& s, const std::string& name);
// "***** ERROR *****" and " (PRESS ANY KEY) " in the status box, a key, the
// status box cleared.
void ShowFileError(Session& s);

}  // namespace qt77
