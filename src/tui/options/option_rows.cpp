// The option rows as one table: change rule and help panel of each row, over
// the four option bytes of the working image.
#include "tui/options/option_rows.h"

#include <array>

#include "tui/options/option_help_texts.h"
#include "tui/screen.h"

namespace qt77 {

namespace {
void Toggle(ConfigModel& m, OptionField f) { SetField(m, f, GetField(m, f) ^ 1); }

// One step through lo..hi, wrapping at both ends; a stored value outside the
// range steps as if it were just past the end it lies beyond.
void Cycle(ConfigModel& m, OptionField f, int lo, int hi, bool up) {
  int value = GetField(m, f) + (up ? 1 : -1);
  if (value > hi) value = lo;
  if (value < lo) value = hi;
  SetField(m, f, value);
}

void StepKeyboardOutput(ConfigModel& m, bool right) {
  Cycle(m, kKeyboardOutput, 1, 3, right);
  if (GetField(m, kKeyboardOutput) == kComputerOutput) SetField(m, kKeyboardMakeBreak, 1);
}

// Keyboard data that goes to the computer is always sent with make and break.
void StepKeyboardMakeBreak(ConfigModel& m, bool /*right*/) {
  if (GetField(m, kKeyboardOutput) == kComputerOutput) {
    SetField(m, kKeyboardMakeBreak, 1);
  } else {
    Toggle(m, kKeyboardMakeBreak);
  }
}
}  // namespace

void SwitchInputRouting(ConfigModel& m) {
  RouteSwitches(m, GetField(m, kSwitchesToSerial) == 1);
  ResetCodeTable(m);
}

namespace {
void ChangeSwitchesRouting(ConfigModel& m, bool /*right*/) { SwitchInputRouting(m); }

// Header inputs sent to the computer are always make and break.
void StepSwitchesMakeBreak(ConfigModel& m, bool /*right*/) {
  if (GetField(m, kSwitchesToSerial) == 1) Toggle(m, kSwitchesMakeBreak);
}

template <const OptionField& kField>
void ToggleRule(ConfigModel& m, bool /*right*/) {
  Toggle(m, kField);
}

template <const OptionField& kField, int kLow, int kHigh>
void CycleRule(ConfigModel& m, bool right) {
  Cycle(m, kField, kLow, kHigh, right);
}

// The interval index counts down the repeat rate: Right repeats faster.
void StepTypematicInterval(ConfigModel& m, bool right) {
  Cycle(m, kTypematicInterval, 0, 31, !right);
}

struct OptionRow {
  void (*change)(ConfigModel&, bool right);  // nullptr for a spacer
  const HelpLines* help;                     // nullptr for a spacer
  bool asks_first = false;                   // the change clears the code tables
};

constexpr OptionRow kSpacer{nullptr, nullptr};

constexpr std::array<OptionRow, kOptionRows> kRows = {{
    {StepKeyboardOutput, &kKeyboardOutputHelp},
    {StepKeyboardMakeBreak, &kKeyboardMakeBreakHelp},
    kSpacer,
    {ChangeSwitchesRouting, &kSwitchesHelp, true},
    {StepSwitchesMakeBreak, &kSwitchesMakeBreakHelp},
    kSpacer,
    {CycleRule<kSerialInput, 0, 2>, &kSerialInputHelp},
    kSpacer,
    {CycleRule<kBaudIndex, 0, 6>, &kBaudRateHelp},
    kSpacer,
    {ToggleRule<kComputerType>, &kComputerTypeHelp},
    kSpacer,
    {ToggleRule<kTypematicOn>, &kTypematicFunctionHelp},
    {CycleRule<kTypematicDelay, 0, 3>, &kTypematicDelayHelp},
    {StepTypematicInterval, &kTypematicIntervalHelp},
}};

// The table entry of row 1..15; the spacer for any other row.
const OptionRow& RowOf(int row) {
  if (row < 1 || row > kOptionRows) return kSpacer;
  return kRows[static_cast<size_t>(row - 1)];
}
}  // namespace

const HelpLines* OptionHelp(int row) { return RowOf(row).help; }

bool OptionChangeAsksFirst(int row) { return RowOf(row).asks_first; }

void StepOption(ConfigModel& m, int row, bool right) {
  const OptionRow& entry = RowOf(row);
  if (entry.change != nullptr) entry.change(m, right);
}

void DrawOptionValues(Session& s) {
  SetColor(s, kBlack, kLightGrey);
  for (int row = 1; row <= kOptionRows; ++row) {
    const std::string_view text = OptionValueText(s.model, row);
    if (!text.empty()) WriteAt(s, OptionScreenRow(row), kOptionValueColumn, text);
  }
}

}  // namespace qt77
