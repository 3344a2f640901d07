// The readable form for a person: the show text of one configuration and the
// changes between two, by name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "text/config_text.h"

namespace qt77 {

// The layout, then one line per option, the codes mode, the matrix as a
// grid, one line per input and per macro (the matrix and the inputs name a
// macro by its number), and the macro memory used last. Labels and values
// line up in one column; a control character or a byte that is not UTF-8
// shows escaped (\xNN).
// Ends in a newline.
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
// One line a change, "matrix ROW 01 / COL 00: S -> F", printable as the
// show text is.
std::vector<std::string> DiffLines(const ConfigText& before, const ConfigText& after);
std::string ChangeLine(const Change& change);
// The changes that make the image `from` into `to`, by name (a device's
// image and a file's); nullopt when the decoder refuses either.
std::optional<std::vector<Change>> ImageChanges(const ImageBytes& from, const ImageBytes& to);

}  // namespace qt77
