// The option list's pure part: the 15 rows with their labels and the value
// texts read from the option bytes, and the bit fields of the option bytes.
// The option editor draws and steps them; the readable form of a
// configuration names them.
#pragma once

#include <string_view>

#include "model/model.h"

namespace qt77 {

inline constexpr int kOptionRows = 15;

// A bit field of an option byte: `width` bits from bit `shift` up.
struct OptionField {
  int address;
  int shift;
  int width;
};

inline constexpr OptionField kKeyboardOutput{kRoutingSettings, 6, 2};
inline constexpr OptionField kSwitchesToSerial{kRoutingSettings, kRs232CodesShift, 1};
inline constexpr OptionField kSwitchesMakeBreak{kRoutingSettings, 5, 1};
inline constexpr OptionField kSerialInput{kRoutingSettings, 2, 2};
inline constexpr OptionField kBaudIndex{kSerialSettings, 0, 3};
inline constexpr OptionField kComputerType{kKeyboardSettings, 7, 1};
inline constexpr OptionField kTypematicOn{kKeyboardSettings, 6, 1};
inline constexpr OptionField kKeyboardMakeBreak{kKeyboardSettings, 4, 1};
inline constexpr OptionField kTypematicDelay{kTypematicSettings, 5, 2};
inline constexpr OptionField kTypematicInterval{kTypematicSettings, 0, 5};

inline constexpr int kComputerOutput = 2;  // keyboard output k of COMPUTER

int GetField(const ConfigModel& model, OptionField field);
void SetField(ConfigModel& model, OptionField field, int value);
// The header inputs to the computer (with make and break), or to the RS-232
// port (make/break as it was).
void RouteSwitches(ConfigModel& model, bool to_computer);
// The header inputs drive the computer: switches bit clear, make/break set.
bool SwitchesToComputer(const ConfigModel& model);

// Spacer rows are blank and can never be selected.
bool IsSpacerRow(int row);
// The 19-character label of a row; a spacer's label is a single blank.
std::string_view OptionLabel(int row);
// The value text the row shows for the current option bytes; empty for a
// spacer and for a baud index with no rate.
std::string_view OptionValueText(const ConfigModel& model, int row);
// Gives the row the value whose text, less its outer blanks, is `text`, as
// the editor would set it. False, and nothing changed, when no value of the
// row has that text.
bool SetOptionValue(ConfigModel& model, int row, std::string_view text);
// The bits of option byte `address` that the rows' value texts fix for the
// option bytes of `model`: each row's field, less the bits that differ among
// the values showing the same text ("RS-232 ASCII" is 0 and 1).
int ShownOptionBits(const ConfigModel& model, int address);
// The text less its blanks at either end.
std::string_view TrimBlanks(std::string_view text);

}  // namespace qt77
