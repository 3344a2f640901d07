// The configuration editor: matrix size and pin assignment, in place in the configuration table.
#pragma once

#include "tui/session.h"

namespace qt77 {

// Command C: edits the row and column counts and the 24 pin letters in the
// table's own cells until Esc; re-enters the menu at MenuRedraw, saying so
// on the notice line when the rows or columns changed.
CommandEnd EditConfiguration(Session& s);
// The help box on the right of the table (rows 8..22, columns 38..70).
void DrawConfigHelp(Session& s);

}  // namespace qt77
