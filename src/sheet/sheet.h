// The printable wiring sheet: one A4-landscape SVG page drawn from a
// SheetInput. Pure: data in, SVG text out.
#pragma once

#include <string>

#include "sheet/sheet_input.h"

namespace qt77 {

std::string RenderSheet(const SheetInput& input);
// "ROW 00", "COL 03", "INP 07" or "unused".
std::string SignalName(const SheetSignal& signal);

}  // namespace qt77
