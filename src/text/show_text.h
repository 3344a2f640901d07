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
// One change between two configurations: where ("matrix ROW 01 / COL 00")
// and the texts before and after ("S", "F").
struct Change {
  std::string place;
  std::string from;
  std::string to;
};
// Every change, in the order of the show text; empty when the two
// configurations give the same image.
std::vector<Change> DiffChanges(const ConfigText& before, const ConfigText& after);
// One line a change, "matrix ROW 01 / COL 00: S -> F".
std::vector<std::string> DiffLines(const ConfigText& before, const ConfigText& after);

}  // namespace qt77
