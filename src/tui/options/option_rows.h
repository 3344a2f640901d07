// The option list on the screen: each row's change rule and help panel, one
// table entry a row, over the labels and value texts of model/option_values.h.
#pragma once

#include <array>
#include <string_view>

#include "model/option_values.h"
#include "tui/session.h"

namespace qt77 {

inline constexpr int kOptionValueColumn = 26;
inline constexpr int kHelpLinesPerPanel = 13;

// A help panel: line 0 is its title.
using HelpLines = std::array<std::string_view, kHelpLinesPerPanel>;

// Option row n is drawn on screen row 5 + n.
constexpr int OptionScreenRow(int row) { return 5 + row; }
// The help panel of a row; nullptr for a spacer.
const HelpLines* OptionHelp(int row);

// True when changing the row clears the code tables, so the editor asks first.
bool OptionChangeAsksFirst(int row);
// Left (right false) or Right on a row: the row's change rule.
void StepOption(ConfigModel& model, int row, bool right);
// The confirmed change of the switches row: RS-232 port back to the computer
// (with make and break), or the computer to the RS-232 port; then the code
// table is reset to the new mode's not-used code.
void SwitchInputRouting(ConfigModel& model);

// Writes the value text of every option row in the value column.
void DrawOptionValues(Session& s);

}  // namespace qt77
