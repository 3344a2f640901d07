// The printable wiring sheet: one A4-landscape SVG page drawn from a
// SheetInput. Pure: data in, SVG text out.
#pragma once

#include <string>

#include "sheet/sheet_input.h"

namespace qt77 {

std::string RenderSheet(const SheetInput& input);
// "ROW 0", "COL 3", "INP 7" or "unused".
std::string SignalName(const SheetSignal& signal);

}  // namespace qt77
