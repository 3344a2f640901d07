// The help panel of the selected option and the label highlight in the list.
#include "tui/options/option_help.h"

#include "tui/options/option_rows.h"
#include "tui/screen.h"

namespace qt77 {

// Draws the help panel and moves the label highlight to the selected row. ShowOptionHelp takes
// each text through OptionHelpLine, which gives an empty view for a spacer row or a line outside
// 0..12, and notes in HelpPanelState what the next call has to undo.
std::string_view OptionHelpLine(int row, int line) {
  const HelpLines* help = OptionHelp(row);
  if (help == nullptr || line < 0 || line >= kHelpLinesPerPanel) return {};
  return (*help)[static_cast<size_t>(line)];
}

namespace {
void WriteLabel(Session& s, int row, int fg) {
  SetColor(s, fg, kBlack);
  WriteAt(s, OptionScreenRow(row), 6, OptionLabel(row));
}
}  // namespace

void ShowOptionHelp(Session& s, int row, HelpPanelState& panel) {
  s.screen.ShowCursor(false);
  if (!panel.drawn) {
    ClearBox(s, kOptionHelpBox);
    DrawBox(s, kOptionHelpBox);
  } else {
    ClearBox(s, {7, 42, 19, 72});
  }
  SetColor(s, kYellow, kBlack);
  for (int line = 0; line < kHelpLinesPerPanel; ++line) {
    WriteAt(s, 7 + line, 42, OptionHelpLine(row, line));
  }
  // Grey comes first: if the same row is shown again, the white label written next wins.
  if (panel.highlighted_row > 0) WriteLabel(s, panel.highlighted_row, kLightGrey);
  WriteLabel(s, row, kWhite);
  panel.drawn = true;
  panel.highlighted_row = row;
  s.screen.ShowCursor(true);
}

}  // namespace qt77
