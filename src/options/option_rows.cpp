// The option rows as one table: label, value texts, change rule and help
// panel of each row, over the four option bytes of the working image.
#include "options/option_rows.h"

#include <array>

#include "options/option_help_texts.h"
#include "shell/screen.h"

namespace qt77 {

namespace {
constexpr std::array<std::string_view, 4> kKeyboardOutputs = {"RS-232 ASCII", "RS-232 ASCII",
                                                              "COMPUTER    ", "RS-232 KEY #"};
constexpr std::array<std::string_view, 2> kMakeBreak = {"MAKE ONLY ", "MAKE/BREAK"};
constexpr std::array<std::string_view, 4> kSerialInputs = {"DISABLED   ", "ASCII INPUT",
                                                           "KEY # INPUT", "KEY # INPUT"};
constexpr std::array<std::string_view, 8> kBaudRates = {"  300", "  600", " 1200", " 2400",
                                                        " 4800", " 9600", "19200", ""};
constexpr std::array<std::string_view, 2> kComputerTypes = {"AT", "XT"};
constexpr std::array<std::string_view, 2> kTypematicFunction = {"DISABLED", "ENABLED "};
constexpr std::array<std::string_view, 4> kTypematicDelays = {" .25", " .50", " .75", "1.00"};
constexpr std::array<std::string_view, 32> kTypematicIntervals = {
    "30.0", "26.7", "24.0", "21.8", "20.0", "18.5", "17.1", "16.0", "15.0", "13.3", "12.0",
    "10.9", "10.0", " 9.2", " 8.6", " 8.0", " 7.5", " 6.7", " 6.0", " 5.5", " 5.0", " 4.6",
    " 4.3", " 4.0", " 3.7", " 3.3", " 3.0", " 2.7", " 2.5", " 2.3", " 2.1", " 2.0"};

// A bit field of an option byte: `width` bits from bit `shift` up.
struct Field {
  int address;
  int shift;
  int width;
};

constexpr Field kKeyboardOutput{kRoutingSettings, 6, 2};
constexpr Field kSwitchesToSerial{kRoutingSettings, kRs232CodesShift, 1};
constexpr Field kSwitchesMakeBreak{kRoutingSettings, 5, 1};
constexpr Field kSerialInput{kRoutingSettings, 2, 2};
constexpr Field kBaudIndex{kSerialSettings, 0, 3};
constexpr Field kComputerType{kKeyboardSettings, 7, 1};
constexpr Field kTypematicOn{kKeyboardSettings, 6, 1};
constexpr Field kKeyboardMakeBreak{kKeyboardSettings, 4, 1};
constexpr Field kTypematicDelay{kTypematicSettings, 5, 2};
constexpr Field kTypematicInterval{kTypematicSettings, 0, 5};

constexpr int kComputerOutput = 2;  // keyboard output k of COMPUTER

int Get(const ConfigModel& m, Field f) {
  return (m.working[f.address] >> f.shift) & ((1 << f.width) - 1);
}

void Set(ConfigModel& m, Field f, int value) {
  const int mask = ((1 << f.width) - 1) << f.shift;
  int16_t& cell = m.working[f.address];
  cell = static_cast<int16_t>((cell & ~mask) | ((value << f.shift) & mask));
}

void Toggle(ConfigModel& m, Field f) { Set(m, f, Get(m, f) ^ 1); }

// One step through lo..hi, wrapping at both ends; a stored value outside the
// range steps as if it were just past the end it lies beyond.
void Cycle(ConfigModel& m, Field f, int lo, int hi, bool up) {
  int value = Get(m, f) + (up ? 1 : -1);
  if (value > hi) value = lo;
  if (value < lo) value = hi;
  Set(m, f, value);
}

bool SwitchesToComputer(const ConfigModel& m) {
  return Get(m, kSwitchesToSerial) == 0 && Get(m, kSwitchesMakeBreak) == 1;
}

void StepKeyboardOutput(ConfigModel& m, bool right) {
  Cycle(m, kKeyboardOutput, 1, 3, right);
  if (Get(m, kKeyboardOutput) == kComputerOutput) Set(m, kKeyboardMakeBreak, 1);
}

// Keyboard data that goes to the computer is always sent with make and break.
void StepKeyboardMakeBreak(ConfigModel& m, bool /*right*/) {
  if (Get(m, kKeyboardOutput) == kComputerOutput) {
    Set(m, kKeyboardMakeBreak, 1);
  } else {
    Toggle(m, kKeyboardMakeBreak);
  }
}
}  // namespace

void SwitchInputRouting(ConfigModel& m) {
  if (Get(m, kSwitchesToSerial) == 1) {
    Set(m, kSwitchesToSerial, 0);
    Set(m, kSwitchesMakeBreak, 1);
  } else {
    Set(m, kSwitchesToSerial, 1);
  }
  ResetCodeTable(m);
}

namespace {
void ChangeSwitchesRouting(ConfigModel& m, bool /*right*/) { SwitchInputRouting(m); }

// Header inputs sent to the computer are always make and break.
void StepSwitchesMakeBreak(ConfigModel& m, bool /*right*/) {
  if (Get(m, kSwitchesToSerial) == 1) Toggle(m, kSwitchesMakeBreak);
}

// The value text of a field from its list of texts.
template <const auto& kTexts, const Field& kField>
std::string_view TextOf(const ConfigModel& m) {
  return kTexts[static_cast<size_t>(Get(m, kField))];
}

std::string_view SwitchesText(const ConfigModel& m) {
  return SwitchesToComputer(m) ? "COMPUTER   " : "RS-232 PORT";
}

template <const Field& kField>
void ToggleRule(ConfigModel& m, bool /*right*/) {
  Toggle(m, kField);
}

template <const Field& kField, int kLow, int kHigh>
void CycleRule(ConfigModel& m, bool right) {
  Cycle(m, kField, kLow, kHigh, right);
}

// The interval index counts down the repeat rate: Right repeats faster.
void StepTypematicInterval(ConfigModel& m, bool right) {
  Cycle(m, kTypematicInterval, 0, 31, !right);
}

struct OptionRow {
  std::string_view label;
  std::string_view (*value_text)(const ConfigModel&);  // nullptr for a spacer
  void (*change)(ConfigModel&, bool right);
  const HelpLines* help;    // nullptr for a spacer
  bool asks_first = false;  // the change clears the code tables
};

constexpr OptionRow kSpacer{" ", nullptr, nullptr, nullptr};

constexpr std::array<OptionRow, kOptionRows> kRows = {{
    {"KEYBOARD OUTPUT TO:", TextOf<kKeyboardOutputs, kKeyboardOutput>, StepKeyboardOutput,
     &kKeyboardOutputHelp},
    {"KEYBD  MAKE/BREAK :", TextOf<kMakeBreak, kKeyboardMakeBreak>, StepKeyboardMakeBreak,
     &kKeyboardMakeBreakHelp},
    kSpacer,
    {"SWITCHES/KEYPAD TO:", SwitchesText, ChangeSwitchesRouting, &kSwitchesHelp, true},
    {"QT77   MAKE/BREAK :", TextOf<kMakeBreak, kSwitchesMakeBreak>, StepSwitchesMakeBreak,
     &kSwitchesMakeBreakHelp},
    kSpacer,
    {"RS-232 TO COMPUTER:", TextOf<kSerialInputs, kSerialInput>, CycleRule<kSerialInput, 0, 2>,
     &kSerialInputHelp},
    kSpacer,
    {"BAUD RATE SETTING :", TextOf<kBaudRates, kBaudIndex>, CycleRule<kBaudIndex, 0, 6>,
     &kBaudRateHelp},
    kSpacer,
    {"COMPUTER TYPE     :", TextOf<kComputerTypes, kComputerType>, ToggleRule<kComputerType>,
     &kComputerTypeHelp},
    kSpacer,
    {"TYPEMATIC FUNCTION:", TextOf<kTypematicFunction, kTypematicOn>, ToggleRule<kTypematicOn>,
     &kTypematicFunctionHelp},
    {"TYPEMATIC DELAY   :", TextOf<kTypematicDelays, kTypematicDelay>,
     CycleRule<kTypematicDelay, 0, 3>, &kTypematicDelayHelp},
    {"TYPEMATIC INTERVAL:", TextOf<kTypematicIntervals, kTypematicInterval>, StepTypematicInterval,
     &kTypematicIntervalHelp},
}};

// The table entry of row 1..15; the spacer for any other row.
const OptionRow& RowOf(int row) {
  if (row < 1 || row > kOptionRows) return kSpacer;
  return kRows[static_cast<size_t>(row - 1)];
}
}  // namespace

bool IsSpacerRow(int row) { return RowOf(row).value_text == nullptr; }

std::string_view OptionLabel(int row) {
  if (row < 1 || row > kOptionRows) return {};
  return RowOf(row).label;
}

std::string_view OptionValueText(const ConfigModel& m, int row) {
  const OptionRow& entry = RowOf(row);
  return entry.value_text == nullptr ? std::string_view{} : entry.value_text(m);
}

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
