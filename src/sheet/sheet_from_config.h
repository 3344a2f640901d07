// Fills a wiring sheet's input from the readable form of a configuration: the
// pins' roles, the matrix and input texts, the macros in words, the options
// and the keys each crossing, input and macro sends. Keys, codes, steps and
// options are named as the readable form names them.
#pragma once

#include <string>

#include "sheet/sheet_input.h"
#include "text/config_text.h"

namespace qt77 {

// What the title block says besides the configuration itself.
struct SheetTitle {
  std::string file_name;
  std::string date;
  std::string version;
};

// The sheet of what saving `config` writes: its macros carry the numbers the
// full-screen program shows for them (M15 for "Macro 15").
SheetInput SheetFromConfig(const ConfigText& config, const SheetTitle& title);
// The ASCII character of an RS-232 code as the sheet shows it: "'A'", "SP",
// a control character's name ("CR", "ESC", "DEL"); empty above 127.
std::string CodeCharacter(int code);

}  // namespace qt77
