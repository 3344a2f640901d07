// The help page's text and its drawing.
#include "tui/help/help_page.h"

#include <array>

#include "tui/screen.h"

namespace qt77 {

namespace {
// A line without keys is a heading; an empty line stays blank.
constexpr std::array<HelpPageLine, kHelpPageLines> kLines = {{
    {"", "QT-77 CONFIGURATION PROGRAM: KEYS                 (any key goes back)"},
    {"", ""},
    {"", "Main menu"},
    {"C  M  I  O", "edit the configuration, matrix keys, input keys, options"},
    {"U  D", "upload from the QT-77, download to the QT-77"},
    {"W  R", "write the configuration to a file, read it from one"},
    {"F2  Q", "switch between COM1 and COM2; exit (unsaved work is kept)"},
    {"Ctrl-Z Ctrl-Y", "undo the last change to the configuration (100 back); redo"},
    {"Ctrl-S", "save to the file named on the command line, in its own form"},
    {"F1  Ctrl-L", "this page; redraw the whole screen (on every page)"},
    {"", ""},
    {"", "In the editors"},
    {"arrows Enter", "move; Enter or Down takes a field and goes on, Up goes back"},
    {"Esc", "ends an editor and keeps what was changed"},
    {"C", "type the counts, then a pin letter A to X for each signal"},
    {"O", "Up and Down select an option, Left and Right change it"},
    {"M  I", "Enter changes a code, 0 is not used, M edits the key's macro"},
    {"macro", "Enter gets a key, + make, - break, D delay, Del removes a step"},
    {"picker", "the arrows select a key, Enter takes it, Esc leaves it"},
    {"", ""},
    {"", "Without the screen (qt77-config SUBCOMMAND --help)"},
    {"devices", "ports, upload, download, verify, test, history"},
    {"files", "show, export, import, diff"},
    {"", ""},
}};

// Key names start here; the longest, "Ctrl-Z Ctrl-Y", has 13 characters and ends in column 15,
// clear of the text at column 18.
constexpr int kKeysColumn = 3;
constexpr int kTextColumn = 18;
}  // namespace

// Turns the 1-based line number into an array index. A number outside the page gives an empty
// line, so a caller need not check the range.
HelpPageLine HelpPageLineAt(int n) {
  if (n < 1 || n > kHelpPageLines) return {};
  return kLines[static_cast<size_t>(n - 1)];
}

// Takes over the whole screen, so it wipes it before and after, and asks the menu for a full
// redraw because nothing of the old display is left.
CommandEnd ShowHelpPage(Session& s) {
  ResetScreen(s);
  s.screen.ShowCursor(false);
  // Line n goes on screen row n, so the 24 lines fill rows 1 to 24.
  for (int n = 1; n <= kHelpPageLines; ++n) {
    const HelpPageLine line = HelpPageLineAt(n);
    // A blank line also counts as a heading, which does no harm: both of its writes are empty.
    const bool heading = line.keys.empty();
    SetColor(s, kWhite, kBlack);
    WriteAt(s, n, kKeysColumn, line.keys);
    SetColor(s, heading ? kYellow : kLightGrey, kBlack);
    WriteAt(s, n, heading ? 2 : kTextColumn, line.text);
  }
  // The key only ends the page; its value is dropped, so it does not also act as a menu command.
  WaitKey(s);
  ResetScreen(s);
  // The menu draws the configuration table on the blank side panel.
  s.SidePanelShown = SidePanel::Nothing;
  return {MenuEntry::MenuFullRedraw, ""};
}

}  // namespace qt77
