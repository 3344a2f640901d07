// The full-screen program's run: the settings file read before the screen
// starts, the terminal checked and set up, the main menu, and on every way
// out (Q or a termination signal) the terminal restored and any unsaved
// configuration kept.
#pragma once

#include <iosfwd>
#include <string>

#include "app/settings.h"
#include "model/model.h"
#include "platform/file_store.h"
#include "platform/posix/user_dirs.h"
#include "wiring/test_controls.h"

namespace qt77 {

// The choices of this run from the settings file and the command line. A
// settings file with an error gives the one stderr line in `error`.
struct StartupChoices {
  TransferSettings settings;  // the command line over the file
  std::string error;
  std::string warning;  // said on stderr; the run goes on
};
StartupChoices ChooseStartup(const TransferSettings& command_line, const UserEnvironment& env,
                             FileStore& files);

// What the program needs of its surroundings besides the folders: the
// terminal type and the colour wish, passed in so that main() alone reads
// the environment.
struct TerminalEnvironment {
  std::string term;
  bool colour = true;
};

// The configuration file the command line named for the full-screen
// program, read before the screen starts: its image and how a file of
// another length was taken (`note`), or the one stderr line saying why it
// cannot be opened (`error`). No name: nothing read, no error.
struct StartFileRead {
  std::string path;
  ImageBytes image{};
  std::string note;
  std::string error;
};
StartFileRead ReadStartFile(FileStore& files, const std::string& path);

// Runs the full-screen program, with `start`'s configuration when it names
// a file; returns the process's exit status (0, 1 when the terminal cannot
// show it, 128 + signal after a termination request). Messages go to
// `err`, after the terminal is restored. `log` (--log FILE) gets the record
// of every transfer, as the history does.
int RunFullScreen(const TransferSettings& choices, const std::string& log,
                  const UserEnvironment& env, const TerminalEnvironment& terminal_env,
                  const StartFileRead& start, std::ostream& err);

// Runs the wiring test's page on the terminal, which must be standard input
// and output; the terminal is restored before it returns, however the page
// ended.
TestOutcome RunTestScreen(const TerminalEnvironment& terminal_env, PressMatcher& matcher,
                          const std::string& port);

}  // namespace qt77
