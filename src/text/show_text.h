// The readable form for a person: the show text of one configuration and the
// changes between two, by name.
#pragma once

#include <string>
#include <vector>

#include "text/config_text.h"

namespace qt77 {

// Layout, options, codes mode, the matrix as a table, the inputs and the
// macro memory used, one block a line; ends in a newline.
std::string ShowText(const ConfigText& config);
// One line a change, "matrix ROW 01 / COL 00: S -> F"; empty when the two
// configurations give the same image.
std::vector<std::string> DiffLines(const ConfigText& before, const ConfigText& after);

}  // namespace qt77
