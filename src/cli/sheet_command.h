// The wiring sheet on the command line: `show FILE --svg [-o SHEET.svg]`
// writes the sheet of a configuration to a file, or to standard output when
// no file is named.
#pragma once

#include <ctime>
#include <string>

#include "cli/command.h"
#include "platform/file_store.h"
#include "text/config_text.h"

namespace qt77 {

struct SheetRequest {
  std::string source_name;  // the configuration's file name, as the title block shows it
  std::string out_path;     // "" or "-": standard output
  std::string date;         // as the title block shows it
};

// The local date of `when` as the title block shows it: 2026-12-23.
std::string SheetDate(std::time_t when);

// Renders the sheet of `config` and writes it where `request` says; a file is
// replaced only once the whole sheet is written. Returns kExitOk, or
// kExitFile with one line on err.
int WriteSheetFile(const ConfigText& config, const SheetRequest& request, FileStore& files,
                   CliStreams& streams);

}  // namespace qt77
