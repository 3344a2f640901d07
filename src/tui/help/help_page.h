// The help page of F1 in the main menu: the menu keys, the editors' keys,
// undo and redo, Ctrl-S and the subcommands of the command line, on a page
// of its own; any key goes back to the menu.
#pragma once

#include <string_view>

#include "tui/session.h"

namespace qt77 {

// Line n (1..kHelpPageLines) of the page: the key names, and what they do.
struct HelpPageLine {
  std::string_view keys;
  std::string_view text;
};
inline constexpr int kHelpPageLines = 24;
HelpPageLine HelpPageLineAt(int n);

// Shows the page until a key comes; re-enters the menu at MenuFullRedraw.
CommandEnd ShowHelpPage(Session& s);

}  // namespace qt77
