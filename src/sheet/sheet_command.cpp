// Writes a configuration's wiring sheet for the headless commands.
#include "sheet/sheet_command.h"

#include <ctime>
#include <ostream>

#include "sheet/sheet.h"
#include "sheet/sheet_from_config.h"
#include "shell/main_screen.h"

namespace qt77 {

std::string SheetDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
  if (localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

namespace {
bool WriteAll(FileStore& files, const std::string& path, const std::string& text) {
  const std::unique_ptr<OutputFile> file = files.OpenWrite(path);
  if (file == nullptr) return false;
  for (const char c : text) {
    if (!file->WriteByte(static_cast<uint8_t>(c))) return false;
  }
  return file->Close();
}
}  // namespace

int WriteSheetFile(const ConfigText& config, const SheetRequest& request, FileStore& files,
                   CliStreams& streams) {
  const std::string svg =
      RenderSheet(SheetFromConfig(config, {request.source_name, request.date, kProgramVersion}));
  if (request.out_path.empty() || request.out_path == "-") {
    streams.out << svg << std::flush;
    if (streams.out) return kExitOk;
    streams.err << kProgramName << ": cannot write the sheet to standard output\n";
    return kExitFile;
  }
  if (WriteAll(files, request.out_path, svg)) return kExitOk;
  streams.err << kProgramName << ": cannot write " << request.out_path << "\n";
  return kExitFile;
}

}  // namespace qt77
