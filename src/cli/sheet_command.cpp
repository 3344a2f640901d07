// Writes a configuration's wiring sheet for the headless commands.
#include "cli/sheet_command.h"

#include <ctime>
#include <memory>
#include <ostream>

#include "qt77_version.h"
#include "sheet/sheet.h"
#include "sheet/sheet_from_config.h"
#include "text/printable.h"

namespace qt77 {

std::string SheetDate(std::time_t when) {
  std::tm local{};
  char text[16] = "";
  if (localtime_r(&when, &local) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

int WriteSheetFile(const ConfigText& config, const SheetRequest& request, FileStore& files,
                   CliStreams& streams) {
  const std::string svg =
      RenderSheet(SheetFromConfig(config, {request.source_name, request.date, kProgramVersion}));
  if (request.out_path.empty() || request.out_path == "-") {
    // Standard output is checked, with its reason, when the program ends.
    streams.out << svg;
    return kExitOk;
  }
  const FileOutcome failed = SaveFile(files, request.out_path, svg);
  if (!failed) return kExitOk;
  streams.err << kProgramName << ": cannot write " << EscapedText(request.out_path) << ": "
              << failed->reason << "\n";
  return kExitFile;
}

}  // namespace qt77
