// The option help panels: the routine that shows the panel of the selected
// option and moves the label highlight in the option list.
#pragma once

#include <string_view>

#include "tui/options/option_rows.h"
#include "tui/screen.h"
#include "tui/session.h"

namespace qt77 {

// The help panel's frame.
inline constexpr Box kOptionHelpBox{6, 41, 20, 73};

// Help line 0..12 of option row n (line 0 is the panel's title); empty for a
// spacer row.
std::string_view OptionHelpLine(int row, int line);

// The help panel while one run of the option editor lasts: whether its frame
// is drawn, and the row whose label is highlighted (0 for none).
struct HelpPanelState {
  bool drawn = false;
  int highlighted_row = 0;
};

// Shows the help panel of option row n (rows 6..20, columns 41..73: framed
// the first time, only its inside blanked afterwards), writes the label of
// the previously highlighted row in light grey and that of row n in white,
// and makes n the highlighted row.
void ShowOptionHelp(Session& s, int row, HelpPanelState& panel);

}  // namespace qt77
