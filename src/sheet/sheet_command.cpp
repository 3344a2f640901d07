// Writes a configuration's wiring sheet for the headless commands.
#include "sheet/sheet_command.h"

#include <ctime>
#include <ostream>

#include "sheet/sheet.h"
#include "sheet/sheet_from_config.h"
#include "shell/main_screen.h"
#include "text/config_json.h"

namespace qt77 {

// Turns a configuration file into a wiring sheet on disk or on standard output. WriteSheetCommand
// reads the whole input, loads it as an image or as JSON, and passes the result with today's local
// date to WriteSheetFile, which renders and writes it. A caller that already holds a ConfigText
// can start at WriteSheetFile. Failures put one line on the error stream and return kExitFile.
std::string SheetDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
  // If the local time cannot be had, the text stays empty and so does the date.
  if (localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

namespace {
std::optional<std::string> ReadAll(FileStore& files, const std::string& path) {
  const std::unique_ptr<InputFile> file = files.OpenRead(path);
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  int byte = file->ReadByte();
  for (; byte >= 0; byte = file->ReadByte()) bytes += static_cast<char>(byte);
  // The loop ends on any negative value, be it the end of the file or an error; only here are they
  // told apart, so a partly read file is not taken for a whole one.
  if (byte == InputFile::kError) return std::nullopt;
  return bytes;
}

// The configuration in `bytes`: exactly an image's size is an image, anything
// else its JSON form. nullopt with `reason` set when it does not load.
std::optional<ConfigText> LoadConfig(const std::string& bytes, std::string& reason) {
  if (bytes.size() == static_cast<size_t>(kImageSize)) {
    ImageBytes image{};
    // The size test above makes this copy fill the image exactly.
    std::copy(bytes.begin(), bytes.end(), image.begin());
    std::optional<ConfigText> config = ReadConfig(image);
    if (!config) reason = "not a configuration: its matrix size is not one the device takes";
    return config;
  }
  ImportResult imported = ImportJson(bytes);
  if (!imported.config) reason = imported.error.Message();
  return imported.config;
}

bool WriteAll(FileStore& files, const std::string& path, const std::string& text) {
  const std::unique_ptr<OutputFile> file = files.OpenWrite(path);
  if (file == nullptr) return false;
  for (const char c : text) {
    if (!file->WriteByte(static_cast<uint8_t>(c))) return false;
  }
  // Success needs Close to succeed too, not just every byte written.
  return file->Close();
}
}  // namespace

int WriteSheetFile(const ConfigText& config, const SheetRequest& request, FileStore& files,
                   CliStreams& streams) {
  const std::string svg =
      RenderSheet(SheetFromConfig(config, {request.source_name, request.date, kProgramVersion}));
  if (request.out_path.empty() || request.out_path == "-") {
    // The flush pushes buffered text out before the stream is tested, so a failed write shows in
    // the exit code.
    streams.out << svg << std::flush;
    if (streams.out) return kExitOk;
    streams.err << kProgramName << ": cannot write the sheet to standard output\n";
    return kExitFile;
  }
  if (WriteAll(files, request.out_path, svg)) return kExitOk;
  streams.err << kProgramName << ": cannot write " << request.out_path << "\n";
  return kExitFile;
}

int WriteSheetCommand(const std::string& path_in, const std::string& path_out, FileStore& files,
                      CliStreams& streams) {
  const std::optional<std::string> bytes = ReadAll(files, path_in);
  if (!bytes) {
    streams.err << kProgramName << ": cannot read " << path_in << "\n";
    return kExitFile;
  }
  std::string reason;
  const std::optional<ConfigText> config = LoadConfig(*bytes, reason);
  // The output is not opened until the input has loaded, so a bad configuration leaves an existing
  // sheet untouched.
  if (!config) {
    streams.err << kProgramName << ": " << path_in << ": " << reason << "\n";
    return kExitFile;
  }
  return WriteSheetFile(*config, {path_in, path_out, SheetDate()}, files, streams);
}

}  // namespace qt77
