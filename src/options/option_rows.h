// The option list: the 15 rows, each one entry of a table with its label,
// its value texts read from the option bytes, its change rule and its help
// panel.
#pragma once

#include <array>
#include <string_view>

#include "model/model.h"
#include "shell/session.h"

namespace qt77 {

inline constexpr int kOptionRows = 15;
inline constexpr int kOptionValueColumn = 26;
inline constexpr int kHelpLinesPerPanel = 13;

// A help panel: line 0 is its title.
using HelpLines = std::array<std::string_view, kHelpLinesPerPanel>;

// Option row n is drawn on screen row 5 + n.
constexpr int OptionScreenRow(int row) { return 5 + row; }
// Spacer rows are blank and can never be selected.
bool IsSpacerRow(int row);
// The 19-character label of a row; a spacer's label is a single blank.
std::string_view OptionLabel(int row);
// The value text the row shows for the current option bytes; empty for a
// spacer and for a baud index with no rate.
std::string_view OptionValueText(const ConfigModel& model, int row);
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
