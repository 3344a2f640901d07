// The option rows: labels, value lists and change rules over the four option
// bytes of the working image.
#include "options/option_rows.h"

#include <array>

#include "shell/screen.h"

namespace qt77 {

namespace {
constexpr std::array<std::string_view, kOptionRows> kLabels = {
    "KEYBOARD OUTPUT TO:",
    "KEYBD  MAKE/BREAK :",
    " ",
    "SWITCHES/KEYPAD TO:",
    "QT77   MAKE/BREAK :",
    " ",
    "RS-232 TO COMPUTER:",
    " ",
    "BAUD RATE SETTING :",
    " ",
    "COMPUTER TYPE     :",
    " ",
    "TYPEMATIC FUNCTION:",
    "TYPEMATIC DELAY   :",
    "TYPEMATIC INTERVAL:",
};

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
void StepKeyboardMakeBreak(ConfigModel& m) {
  if (Get(m, kKeyboardOutput) == kComputerOutput) {
    Set(m, kKeyboardMakeBreak, 1);
  } else {
    Toggle(m, kKeyboardMakeBreak);
  }
}

// Header inputs sent to the computer are always make and break.
void StepSwitchesMakeBreak(ConfigModel& m) {
  if (Get(m, kSwitchesToSerial) == 1) Toggle(m, kSwitchesMakeBreak);
}
}  // namespace

bool IsSpacerRow(int row) { return row == 3 || row == 6 || row == 8 || row == 10 || row == 12; }

std::string_view OptionLabel(int row) {
  if (row < 1 || row > kOptionRows) return {};
  return kLabels[static_cast<size_t>(row - 1)];
}

std::string_view OptionValueText(const ConfigModel& m, int row) {
  switch (row) {
    case 1:
      return kKeyboardOutputs[Get(m, kKeyboardOutput)];
    case 2:
      return kMakeBreak[Get(m, kKeyboardMakeBreak)];
    case 4:
      return SwitchesToComputer(m) ? "COMPUTER   " : "RS-232 PORT";
    case 5:
      return kMakeBreak[Get(m, kSwitchesMakeBreak)];
    case 7:
      return kSerialInputs[Get(m, kSerialInput)];
    case 9:
      return kBaudRates[Get(m, kBaudIndex)];
    case 11:
      return kComputerTypes[Get(m, kComputerType)];
    case 13:
      return kTypematicFunction[Get(m, kTypematicOn)];
    case 14:
      return kTypematicDelays[Get(m, kTypematicDelay)];
    case 15:
      return kTypematicIntervals[Get(m, kTypematicInterval)];
    default:
      return {};
  }
}

void StepOption(ConfigModel& m, int row, bool right) {
  switch (row) {
    case 1:
      StepKeyboardOutput(m, right);
      break;
    case 2:
      StepKeyboardMakeBreak(m);
      break;
    case 5:
      StepSwitchesMakeBreak(m);
      break;
    case 7:
      Cycle(m, kSerialInput, 0, 2, right);
      break;
    case 9:
      Cycle(m, kBaudIndex, 0, 6, right);
      break;
    case 11:
      Toggle(m, kComputerType);
      break;
    case 13:
      Toggle(m, kTypematicOn);
      break;
    case 14:
      Cycle(m, kTypematicDelay, 0, 3, right);
      break;
    // The interval index counts down the repeat rate: Right repeats faster.
    case 15:
      Cycle(m, kTypematicInterval, 0, 31, !right);
      break;
    default:
      break;
  }
}

void SwitchInputRouting(ConfigModel& m) {
  if (Get(m, kSwitchesToSerial) == 1) {
    Set(m, kSwitchesToSerial, 0);
    Set(m, kSwitchesMakeBreak, 1);
  } else {
    Set(m, kSwitchesToSerial, 1);
  }
  ResetCodeTable(m);
}

void DrawOptionValues(Session& s) {
  SetColor(s, kBlack, kLightGrey);
  for (int row = 1; row <= kOptionRows; ++row) {
    const std::string_view text = OptionValueText(s.model, row);
    if (!text.empty()) WriteAt(s, OptionScreenRow(row), kOptionValueColumn, text);
  }
}

}  // namespace qt77
