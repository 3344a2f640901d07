// The option editor: its screen, the editing loop, the selection over the
// option rows and the confirmation of a change of the header-input routing.
#include "tui/options/option_editor.h"

#include <cctype>
#include <string>

#include "tui/main_screen.h"
#include "tui/options/option_help.h"
#include "tui/options/option_rows.h"
#include "tui/screen.h"

namespace qt77 {

namespace {
// Up-arrow " SELECT " down-arrow, eight blanks, left-arrow " CHANGE " right-arrow.
constexpr std::string_view kHint = "\x18 SELECT \x19        \x1b CHANGE \x1a";
constexpr std::string_view kWarningTop =
    "*** WARNING! - Changing this setting will clear the matrix and *** ";
constexpr std::string_view kWarningBottom =
    "discrete key code tables. Are you sure you want to change it? (Y/N) ";

void WriteHint(Session& s) {
  SetColor(s, kYellow, kBlack);
  WriteAt(s, 22, 7, kHint);
}

void DrawOptionScreen(Session& s) {
  ShowOnSidePanel(s, SidePanel::OptionList);
  DrawBox(s, {5, 4, 21, 39});
  SetColor(s, kYellow, kBlack);
  WriteAt(s, 4, 15, "SETUP OPTIONS");
  WriteHint(s);
  SetColor(s, kLightGrey, kBlack);
  for (int row = 1; row <= kOptionRows; ++row) {
    WriteAt(s, OptionScreenRow(row), 6, std::string(OptionLabel(row)) + " ");
  }
}

// Asks whether to change the routing of the header inputs; only Y or N (either
// case) answers.
bool ConfirmModeChange(Session& s) {
  SetColor(s, kWhite, kBlack);
  WriteAt(s, 22, 5, kWarningTop);
  s.screen.ShowCursor(true);
  WriteAt(s, 23, 5, kWarningBottom);
  int answer = 0;
  while (answer != 'Y' && answer != 'N') {
    answer = std::toupper(static_cast<unsigned char>(KeyChar(WaitKey(s))));
  }
  WriteAt(s, 22, 5, std::string(68, ' '));
  s.screen.ShowCursor(false);
  WriteAt(s, 23, 5, std::string(70, ' '));
  WriteHint(s);
  return answer == 'Y';
}

void ChangeOption(Session& s, int row, bool right) {
  if (!OptionChangeAsksFirst(row) || ConfirmModeChange(s)) StepOption(s.model, row, right);
}

// The next selectable row in the direction of `step`, wrapping past the ends.
int MoveSelection(int row, int step) {
  do {
    row += step;
    if (row > kOptionRows) row = 1;
    if (row < 1) row = kOptionRows;
  } while (IsSpacerRow(row));
  return row;
}

int SelectionAfter(int row, char key) {
  if (key == kScanDown || key == kEnter) return MoveSelection(row, 1);
  if (key == kScanUp) return MoveSelection(row, -1);
  return row;
}
}  // namespace

char WaitOptionKey(Session& s) {
  for (;;) {
    const std::string key = WaitKey(s);
    const char scan = ScanCode(key);
    if (scan == kScanUp || scan == kScanDown || scan == kScanLeft || scan == kScanRight)
      return scan;
    const char ch = KeyChar(key);
    if (ch == kEnter || ch == kEsc) return ch;
  }
}

CommandEnd EditOptions(Session& s) {
  DrawOptionScreen(s);
  int row = 1;
  HelpPanelState panel;
  for (;;) {
    DrawOptionValues(s);
    if (row != panel.highlighted_row) ShowOptionHelp(s, row, panel);
    Locate(s, OptionScreenRow(row), kOptionValueColumn);
    const char key = WaitOptionKey(s);
    if (key == kScanLeft || key == kScanRight) ChangeOption(s, row, key == kScanRight);
    row = SelectionAfter(row, key);
    if (key == kEsc) break;
  }
  ClearBox(s, kOptionHelpBox);
  return {MenuEntry::MenuRedraw, ""};
}

}  // namespace qt77
