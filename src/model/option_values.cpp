// The option rows' labels and value texts over the four option bytes.
#include "model/option_values.h"

#include <array>
#include <span>

namespace qt77 {

namespace {
// Translates between bit fields of the option bytes and the fixed-width texts of a 15-row option
// list. One table, kRows, drives both directions: reading takes a field's value as the index of
// its text, and writing searches the texts for the value to store. The switches row is the
// exception, since its state depends on two fields and goes through RouteSwitches and
// SwitchesToComputer. Some values share a text, so the search prefers those the editor steps
// through, and ShownOptionBits reports which bits the texts really reveal.
constexpr std::array<std::string_view, 4> kKeyboardOutputs = {"RS-232 ASCII", "RS-232 ASCII",
                                                              "COMPUTER    ", "RS-232 KEY #"};
constexpr std::array<std::string_view, 2> kMakeBreak = {"MAKE ONLY ", "MAKE/BREAK"};
constexpr std::array<std::string_view, 2> kSwitchesTargets = {"RS-232 PORT", "COMPUTER   "};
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

// A row: its label, the texts of its field's values, and the values the
// editor steps through (a text is looked up there first). The switches row
// reads two bits and has no field of its own.
struct ValueRow {
  std::string_view label;
  // Indexed by the raw field value, so it needs an entry for each value the field's bits can hold,
  // even those outside first..last.
  std::span<const std::string_view> texts;  // empty for a spacer
  OptionField field;
  int first;
  int last;
  // When set, the value comes from SwitchesToComputer, and field serves only to place the row in
  // its option byte.
  bool switches = false;
};

constexpr ValueRow kSpacer{" ", {}, {}, 0, 0};

// Takes the array by reference as a template argument, which requires static storage, so the span
// cannot outlive its texts.
template <const auto& kTexts>
constexpr std::span<const std::string_view> All() {
  return {kTexts.data(), kTexts.size()};
}

constexpr std::array<ValueRow, kOptionRows> kRows = {{
    {"KEYBOARD OUTPUT TO:", All<kKeyboardOutputs>(), kKeyboardOutput, 1, 3},
    {"KEYBD  MAKE/BREAK :", All<kMakeBreak>(), kKeyboardMakeBreak, 0, 1},
    kSpacer,
    {"SWITCHES/KEYPAD TO:", All<kSwitchesTargets>(), kSwitchesToSerial, 0, 1, true},
    {"QT77   MAKE/BREAK :", All<kMakeBreak>(), kSwitchesMakeBreak, 0, 1},
    kSpacer,
    {"RS-232 TO COMPUTER:", All<kSerialInputs>(), kSerialInput, 0, 2},
    kSpacer,
    {"BAUD RATE SETTING :", All<kBaudRates>(), kBaudIndex, 0, 6},
    kSpacer,
    {"COMPUTER TYPE     :", All<kComputerTypes>(), kComputerType, 0, 1},
    kSpacer,
    {"TYPEMATIC FUNCTION:", All<kTypematicFunction>(), kTypematicOn, 0, 1},
    {"TYPEMATIC DELAY   :", All<kTypematicDelays>(), kTypematicDelay, 0, 3},
    {"TYPEMATIC INTERVAL:", All<kTypematicIntervals>(), kTypematicInterval, 0, 31},
}};

// The table entry of row 1..15; the spacer for any other row.
const ValueRow& RowOf(int row) {
  if (row < 1 || row > kOptionRows) return kSpacer;
  return kRows[static_cast<size_t>(row - 1)];
}

// The value of the row's texts that reads `text`: the editor's values
// first, then the rest; -1 for none.
int ValueOfText(const ValueRow& entry, std::string_view text) {
  const int count = static_cast<int>(entry.texts.size());
  // The first pass tries only first..last, the second the remaining values. "RS-232 ASCII" is the
  // text of keyboard outputs 0 and 1, and gives 1 because that row steps through 1..3.
  for (int pass = 0; pass < 2; ++pass) {
    for (int value = 0; value < count; ++value) {
      const bool stepped = value >= entry.first && value <= entry.last;
      if (stepped == (pass == 0) && TrimBlanks(entry.texts[static_cast<size_t>(value)]) == text)
        return value;
    }
  }
  return -1;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // Text of blanks alone has to leave here, because substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int GetField(const ConfigModel& m, OptionField f) {
  return (m.working[f.address] >> f.shift) & ((1 << f.width) - 1);
}

void SetField(ConfigModel& m, OptionField f, int value) {
  // Bits of value that do not fit the field are cut off, so a two-bit field given 5 stores 1; the
  // cell's other bits are kept.
  const int mask = ((1 << f.width) - 1) << f.shift;
  int16_t& cell = m.working[f.address];
  cell = static_cast<int16_t>((cell & ~mask) | ((value << f.shift) & mask));
}

void RouteSwitches(ConfigModel& m, bool to_computer) {
  if (to_computer) {
    SetField(m, kSwitchesToSerial, 0);
    SetField(m, kSwitchesMakeBreak, 1);
  } else {
    // The make/break field keeps its setting here, while routing to the computer forces it to 1.
    SetField(m, kSwitchesToSerial, 1);
  }
}

bool SwitchesToComputer(const ConfigModel& m) {
  // Both fields must agree. Choosing MAKE ONLY in row 5 therefore makes row 4 read RS-232 PORT,
  // even with the serial bit clear.
  return GetField(m, kSwitchesToSerial) == 0 && GetField(m, kSwitchesMakeBreak) == 1;
}

bool IsSpacerRow(int row) { return RowOf(row).texts.empty(); }

std::string_view OptionLabel(int row) {
  // RowOf would answer an outside row with the spacer, whose label is one blank; this check
  // returns an empty label instead.
  if (row < 1 || row > kOptionRows) return {};
  return RowOf(row).label;
}

std::string_view OptionValueText(const ConfigModel& m, int row) {
  const ValueRow& entry = RowOf(row);
  if (entry.texts.empty()) return {};
  // The switches texts run opposite to the serial bit: index 1 is COMPUTER, which needs that bit
  // at 0.
  const int value = entry.switches ? (SwitchesToComputer(m) ? 1 : 0) : GetField(m, entry.field);
  return entry.texts[static_cast<size_t>(value)];
}

bool SetOptionValue(ConfigModel& m, int row, std::string_view text) {
  const ValueRow& entry = RowOf(row);
  // Padding is ignored on both sides, so "1200" finds " 1200" and gives 2; case and inner blanks
  // must match. A spacer or outside row has no texts, gives -1 and changes nothing.
  const int value = ValueOfText(entry, TrimBlanks(text));
  if (value < 0) return false;
  if (entry.switches) {
    RouteSwitches(m, value == 1);
  } else {
    SetField(m, entry.field, value);
  }
  return true;
}

int ShownOptionBits(const ConfigModel& m, int address) {
  int shown = 0;
  for (const ValueRow& entry : kRows) {
    if (entry.texts.empty() || entry.field.address != address) continue;
    const int mask = ((1 << entry.field.width) - 1) << entry.field.shift;
    const int value = GetField(m, entry.field);
    int open = 0;
    for (size_t other = 0; !entry.switches && other < entry.texts.size(); ++other) {
      // Collects the bits in which a value with the same text differs from the current one. Serial
      // inputs 2 and 3 both read KEY # INPUT, and 2 ^ 3 = 1 leaves the low bit open; DISABLED has
      // no double, so both bits count as shown.
      if (TrimBlanks(entry.texts[other]) == TrimBlanks(entry.texts[static_cast<size_t>(value)]))
        open |= (value ^ static_cast<int>(other)) << entry.field.shift;
    }
    // Bits of the byte that no row covers stay 0 in the result.
    shown |= mask & ~open;
  }
  return shown;
}

}  // namespace qt77
