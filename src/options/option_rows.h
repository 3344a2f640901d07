// The option list: the 15 rows with their labels, their value texts read from
// the option bytes, and the rules that step each value.
#pragma once

#include <string_view>

#include "model/model.h"
#include "shell/session.h"

namespace qt77 {

inline constexpr int kOptionRows = 15;
inline constexpr int kOptionValueColumn = 26;
// The row that routes the header inputs; changing it resets the code table.
inline constexpr int kSwitchesRow = 4;

// Option row n is drawn on screen row 5 + n.
constexpr int OptionScreenRow(int row) { return 5 + row; }
// Rows 3, 6, 8, 10 and 12 are blank spacers that can never be selected.
bool IsSpacerRow(int row);
// The 19-character label of a row; a spacer's label is a single blank.
std::string_view OptionLabel(int row);
// The value text the row shows for the current option bytes; empty for a
// spacer and for a baud index with no rate.
std::string_view OptionValueText(const ConfigModel& model, int row);

// Left (right false) or Right on a row other than the switches row.
void StepOption(ConfigModel& model, int row, bool right);
// The confirmed change of the switches row: RS-232 port back to the computer
// (with make and break), or the computer to the RS-232 port; then the code
// table is reset to the new mode's not-used code.
void SwitchInputRouting(ConfigModel& model);

// Writes the value text of every option row in the value column.
void DrawOptionValues(Session& s);

}  // namespace qt77
