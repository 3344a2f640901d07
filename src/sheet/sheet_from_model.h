// Fills a wiring sheet's input from the configuration model: the pins' roles,
// the matrix and input texts, the macros in words, the options and the keys
// each crossing, input and macro sends.
#pragma once

#include <string>

#include "model/model.h"
#include "sheet/sheet_input.h"

namespace qt77 {

// What the title block says besides the configuration itself.
struct SheetTitle {
  std::string file_name;
  std::string date;
  std::string version;
};

SheetInput SheetFromModel(const ConfigModel& model, const SheetTitle& title);

}  // namespace qt77
