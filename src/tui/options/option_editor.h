// The option parameter editor: the SETUP OPTIONS list on the side panel.
#pragma once

#include "tui/session.h"

namespace qt77 {

// Command O: Up and Down select an option, Left and Right change it, Esc
// leaves; re-enters the menu at MenuRedraw with the option list still shown.
CommandEnd EditOptions(Session& s);
// Waits for Up, Down, Left, Right, Enter or Esc, dropping every other key,
// and returns it: an arrow as its scan character alone.
char WaitOptionKey(Session& s);

}  // namespace qt77
