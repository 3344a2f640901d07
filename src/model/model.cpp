// The configuration model's reset and its index and pin rules.
#include "model/model.h"

namespace qt77 {

// Sets the start-up image and derives position numbers, code meanings and macro markers from the
// model's current state. The matrix size is read from the working image on each call, so a
// position number holds only until the counts change. The routing byte decides which code means
// not used, so it has to be set before ResetCodeTable runs.
void ResetImage(ConfigModel& model) {
  model.working.fill(0);
  model.working[kKeyboardSettings] = 16;
  model.working[kRoutingSettings] = 160;
  model.working[kSerialSettings] = 13;
  model.working[kTypematicSettings] = 43;
  for (int s = 0; s < kSignalCount; ++s) {
    model.working[s] = kPinCodes[s];
    model.working[kPinAssignment + s] = kPinCodes[s];
  }
}

int DiscreteInputCount(const ConfigModel& model) {
  return kSignalCount - model.RowCount() - model.ColumnCount();
}

int PositionIndex(const ConfigModel& model, int row, int column) {
  return column + model.ColumnCount() * row;
}

int InputPositionIndex(const ConfigModel& model, int input) {
  // Inputs follow the crossings: with 3 rows and 4 columns, input 0 is position 12.
  return model.RowCount() * model.ColumnCount() + input;
}

bool UsesRs232Codes(const ConfigModel& model) {
  return (model.RoutingSettings() & kRs232CodesBit) != 0;
}

int NotUsedCode(const ConfigModel& model) { return UsesRs232Codes(model) ? kRs232NotUsed : 0; }

void ResetCodeTable(ConfigModel& model) {
  const auto code = static_cast<int16_t>(NotUsedCode(model));
  for (int p = 0; p <= 478; ++p) model.codes[p] = code;
}

bool MacroPresent(const ConfigModel& model, int position) {
  const MacroLists& lists = model.macros[position];
  // A list ends at its first 0, so a 0 in its first slot means the list is empty.
  return lists[0] != 0 || lists[kBreakBase] != 0;
}

void UpdateMacroMarker(ConfigModel& model, int position) {
  int16_t& entry = model.codes[position];
  if (MacroPresent(model, position)) {
    entry = static_cast<int16_t>(kMacroMarkerBase + position);
  } else if (IsMacroMarker(entry)) {
    // Clears only a leftover marker; an ordinary keycode, 0..127, stays as it is.
    entry = 0;
  }
}

int PinNumber(int code) {
  for (int i = 0; i < kSignalCount; ++i) {
    if (kPinCodes[i] == code) return i;
  }
  return -1;
}

char PinLetter(int code) {
  const int n = PinNumber(code);
  return n < 0 ? '-' : static_cast<char>('A' + n);
}

int PinCodeOfLetter(char letter) {
  if (letter >= 'a' && letter <= 'x') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'X') return -1;
  return kPinCodes[letter - 'A'];
}

}  // namespace qt77
