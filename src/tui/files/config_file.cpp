// The configuration file commands: the name box, the replace question, the
// byte-by-byte transfer with its progress, and the file error messages. A
// name ending in .json holds the readable form instead of the image.
#include "tui/files/config_file.h"

#include <array>
#include <optional>

#include "model/image.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "storage/image_file.h"
#include "text/config_json.h"
#include "tui/files/image_io.h"
#include "tui/main_screen.h"
#include "tui/notice_line.h"
#include "tui/screen.h"
#include "tui/status_box.h"

namespace qt77 {

namespace {

constexpr int kNameWidth = 22;
constexpr int kCannotOpenPauseMs = 2000;
constexpr Box kFileBox{20, 30, 22, 75};

// What a file of `name` holds of `image`: its 512 bytes, or for a name
// ending in .json the readable form of them.
std::string SavedBytes(const ImageBytes& image, const std::string& name) {
  if (IsJsonName(name)) {
    if (const std::optional<ConfigText> config = ReadConfig(image)) return ExportJson(*config);
  }
  return std::string(image.begin(), image.end());
}

// The name followed by blanks up to the width of the name field.
std::string PaddedName(const std::string& name) {
  const int blanks = kNameWidth - static_cast<int>(name.size());
  return name + std::string(static_cast<size_t>(blanks > 0 ? blanks : 0), ' ');
}

// The file box with its prompt and the name field: the name typed, or nothing
// when Esc ended the entry, after the file box has been cleared again.
std::optional<FieldResult> AskFileName(Session& s, const char* prompt) {
  ClearBox(s, kFileBox);
  DrawBox(s, kFileBox);
  WriteAt(s, 21, 32, prompt);
  const FieldResult name = EditField(s, FieldSpec{.width = kNameWidth});
  if (name.last_key != std::string(1, kEsc)) return name;
  ClearBox(s, kFileBox);
  DrawConfigTable(s);
  return std::nullopt;
}

void CloseFileBox(Session& s) {
  ClearBox(s, kFileBox);
  DrawConfigTable(s);
}

void EndInStatusBox(Session& s) { ClearBox(s, kStatusBox); }

void WaitForAnyKey(Session& s) {
  WriteStatusLine(s, 3, kPressAnyKey);
  WaitKey(s);
}

// Writes `bytes` to the open file, the progress counting them out of 512,
// then finishes the file; `dropped` says the encoding left macros out.
// Returns the notice of a failed write.
std::string WriteFileBytes(Session& s, OpenConfigFile& file, std::string_view bytes, bool dropped) {
  WriteStatusLine(s, 1, " SAVING TO FILE  ");
  int shown = -1;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const FileStepResult written = WriteFileByte(s, file, static_cast<uint8_t>(bytes[i]));
    if (!written.done) {
      CloseFile(s, file);
      return written.notice;
    }
    const int n = static_cast<int>((i + 1) * kImageSize / bytes.size()) - 1;
    if (n != shown) ShowProgress(s, shown = n);
  }
  const FileStepResult closed = CloseFile(s, file);
  if (closed.done) MarkConfigurationKept(s);
  if (dropped && closed.done) {
    ShowMacroAreaFull(s);
  } else {
    WaitForAnyKey(s);
  }
  return closed.notice;
}

// Encodes the model and writes the working image's 512 cells to the open
// file, or for a name ending in .json the readable form of those cells.
// Returns the notice of a failed write.
std::string WriteConfigFile(Session& s, OpenConfigFile& file, const std::string& name) {
  DrawBox(s, kStatusBox);
  const bool dropped = EncodeImage(s);
  return WriteFileBytes(s, file, SavedBytes(WorkingBytes(s.model), name), dropped);
}

// Reads the open file into the received image and decodes it, the progress
// counting the bytes read. A file that could not be read to its 512th byte
// leaves the model as it was. Returns the notice: a failed read, a file
// longer than an image, or counts that describe no layout.
std::string LoadImageFile(Session& s, OpenConfigFile& file) {
  DrawBox(s, kStatusBox);
  WriteStatusLine(s, 1, "  LOADING FILE   ");
  const ImageFileRead found = ReadImageFile(*file.input);
  const int shown = found.read ? kImageSize : found.bytes_read;
  for (int n = 0; n < shown; ++n) ShowProgress(s, n);
  std::string notice;
  if (!found.read) {
    notice = FileNotice(FileStep::ReadFailed, file.name);
    ShowFileError(s);
  } else if (found.TooLong()) {
    notice = TooLongNotice(file.name, found.length_if_long);
  }
  CloseFile(s, file);
  if (!found.read) return notice;
  s.model.received = found.image;
  if (!found.TooLong()) WaitForAnyKey(s);
  if (DecodeImage(s)) return notice;
  return RejectedNotice(file.name, found.image[kRowCount], found.image[kColumnCount]);
}

// Reads the open JSON file and takes the image it describes as a load takes
// a received image; a text that import refuses is the data error of a
// refused image.
void LoadJsonFile(Session& s, OpenConfigFile& file) {
  DrawBox(s, kStatusBox);
  WriteStatusLine(s, 1, "  LOADING FILE   ");
  const FileResult<std::string> text = ReadAll(*file.input, kMaxJsonBytes + 1);
  CloseFile(s, file);
  if (!text) {
    ShowFileError(s);
    return;
  }
  ShowProgress(s, kImageSize - 1);
  const ImportResult imported = ImportJson(*text);
  WaitForAnyKey(s);
  if (!imported.config) {
    ShowCollectingNotice(s);
    ShowDataError(s);
    return;
  }
  s.model.received = BuildImage(*imported.config);
  DecodeImage(s);
}

// The command's notice; when the name field lost something of what was
// typed, the name used and why, after that notice when there is one.
CommandEnd EndFileCommand(const FieldResult& name, const std::string& notice) {
  return {MenuEntry::MenuKeyWait,
          TypedNameNotice(name.text, kNameWidth, name.cut, name.blanks_dropped, notice)};
}
}  // namespace

CommandEnd SaveConfigFile(Session& s) {
  s.screen.ShowCursor(false);
  const std::optional<FieldResult> typed = AskFileName(s, " SAVE TO FILE    ==> ");
  if (!typed) return {};
  const std::string& name = typed->text;
  OpenConfigFile file;
  const FileStepResult opened = OpenForWrite(s, file, name);
  CloseFileBox(s);
  std::string notice = opened.notice;
  if (opened.done) notice = WriteConfigFile(s, file, name);
  EndInStatusBox(s);
  return EndFileCommand(*typed, notice);
}

CommandEnd LoadConfigFile(Session& s) {
  s.screen.ShowCursor(false);
  const std::optional<FieldResult> typed = AskFileName(s, " READ FROM FILE  ==> ");
  if (!typed) return {};
  const std::string& name = typed->text;
  OpenConfigFile file;
  const FileStepResult opened = OpenForRead(s, file, name);
  CloseFileBox(s);
  std::string notice = opened.notice;
  if (opened.done && IsJsonName(name)) {
    LoadJsonFile(s, file);
  } else if (opened.done) {
    notice = LoadImageFile(s, file);
  } else {
    CloseFile(s, file);
  }
  EndInStatusBox(s);
  DrawConfigTable(s);
  return EndFileCommand(*typed, notice);
}

CommandEnd SaveStartFile(Session& s) {
  if (s.StartFile.empty()) {
    Beep(s);
    return {MenuEntry::MenuKeyWait, "no file named at start: W saves"};
  }
  const bool dropped = EncodeImage(s.model);
  const std::string name = ShownText(s.StartFile);
  const FileOutcome failed =
      SaveFile(s.platform.files, s.StartFile, SavedBytes(WorkingBytes(s.model), s.StartFile));
  if (failed) {
    Beep(s);
    return {MenuEntry::MenuKeyWait, FileNotice(FileStep::WriteFailed, name, failed->reason)};
  }
  MarkConfigurationKept(s);
  if (dropped) return {MenuEntry::MenuKeyWait, FitNotice(name, ": saved, macro area full")};
  return {MenuEntry::MenuKeyWait, "saved " + FitNotice(name, "", kNoticeWidth - 6)};
}

FileStepResult OpenForWrite(Session& s, OpenConfigFile& file, const std::string& name) {
  const std::optional<std::string> path = Cp437ToLocale(name);
  if (path && s.platform.files.Exists(*path)) {
    SetColor(s, kYellow, kBlack);
    WriteAt(s, 21, 32, " REPLACE EXISTING ?? " + PaddedName(name));
    const std::string answer = WaitKey(s);
    if (answer != "Y" && answer != "y") return {false, ""};
  }
  file.name = name;
  CreatedFile created = path ? s.platform.files.OpenWrite(*path)
                             : CreatedFile(FileError{FileError::Code::CannotWrite, name,
                                                     "the name has no spelling in this locale"});
  if (created) {
    file.output = std::move(*created);
    return {};
  }
  ShowCannotOpen(s, name);
  return {false, FileNotice(FileStep::CannotOpen, name, created.error().reason)};
}

FileStepResult OpenForRead(Session& s, OpenConfigFile& file, const std::string& name) {
  const std::optional<std::string> path = Cp437ToLocale(name);
  file.name = name;
  if (path) {
    if (OpenedFile opened = s.platform.files.OpenRead(*path)) file.input = std::move(*opened);
  }
  if (file.input != nullptr) return {};
  ShowCannotOpen(s, name);
  return {false, FileNotice(FileStep::CannotOpen, name)};
}

FileStepResult WriteFileByte(Session& s, OpenConfigFile& file, uint8_t byte) {
  const FileOutcome failed = file.output != nullptr
                                 ? file.output->WriteByte(byte)
                                 : FileError{FileError::Code::CannotWrite, file.name, ""};
  if (!failed) return {};
  file.failed = true;
  ShowFileError(s);
  return {false, FileNotice(FileStep::WriteFailed, file.name, failed->reason)};
}

FileStepResult CloseFile(Session& s, OpenConfigFile& file) {
  file.input.reset();
  if (file.output == nullptr) return {};
  std::unique_ptr<OutputFile> output = std::move(file.output);
  if (file.failed) return {false, ""};  // abandoned: destroying it keeps the old file
  const FileOutcome failed = output->Close();
  if (!failed) return {};
  ShowFileError(s);
  return {false, FileNotice(FileStep::WriteFailed, file.name, failed->reason)};
}

void ShowCannotOpen(Session& s, const std::string& name) {
  SetColor(s, kYellow, kBlack);
  WriteAt(s, 21, 32, " CANNOT OPEN FILE => " + PaddedName(name));
  Beep(s);
  // The message has to be on the screen while the program pauses.
  Refresh(s);
  s.platform.clock.Pause(kCannotOpenPauseMs);
  FlushKeys(s);
}

void ShowFileError(Session& s) {
  ShowStatusNotice(s, {"***** ERROR *****", "", kPressAnyKey, NoticeEnd::ClearBox});
}

}  // namespace qt77
