// The configuration model: the working image, the code table, the macro table
// and the received image, with the rules that tie them to the matrix size and
// the pin assignment. No screen, no device.
#pragma once

#include <array>
#include <cstdint>

#include "model/encodings.h"

namespace qt77 {

inline constexpr int kImageSize = 512;
// The 512 bytes of a configuration image, as the device, a file and the
// readable form hold them.
using ImageBytes = std::array<uint8_t, kImageSize>;
inline constexpr int kCodeAreaEnd = 143;  // cells 0..143
inline constexpr int kMacroAreaStart = 144;
inline constexpr int kMacroAreaEnd = 479;
inline constexpr int kPinAssignment = 480;  // 480..503
inline constexpr int kTypematicSettings = 504;
inline constexpr int kSerialSettings = 505;
inline constexpr int kRoutingSettings = 506;
inline constexpr int kKeyboardSettings = 507;
inline constexpr int kRowCount = 508;
inline constexpr int kColumnCount = 509;
inline constexpr int kSignalCount = 24;
inline constexpr int kMaxPositions = 144;
inline constexpr int kMacroSlots = 34;  // 0..15 make, 16..31 break, 32..33 spare
inline constexpr int kBreakBase = 16;
inline constexpr int kStepsPerList = 16;
inline constexpr int kRs232NotUsed = 240;

// Pin codes of the header pins A..X, in letter order.
inline constexpr std::array<uint8_t, kSignalCount> kPinCodes = {
    69, 68, 66, 70, 71, 64, 65, 67, 32, 33, 34, 35, 36, 37, 38, 39, 23, 22, 21, 20, 19, 18, 17, 16};

using MacroLists = std::array<int16_t, kMacroSlots>;

struct ConfigModel {
  std::array<int16_t, kImageSize> working{};
  std::array<int16_t, 513> codes{};
  std::array<MacroLists, 145> macros{};
  ImageBytes received{};

  int RowCount() const { return working[kRowCount]; }
  int ColumnCount() const { return working[kColumnCount]; }
  int TypematicSettings() const { return working[kTypematicSettings]; }
  int SerialSettings() const { return working[kSerialSettings]; }
  int RoutingSettings() const { return working[kRoutingSettings]; }
  int KeyboardSettings() const { return working[kKeyboardSettings]; }
};

// The start-up image: options at their defaults, no matrix, the 24 inputs on
// pins A..X. The code and macro tables are not touched.
void ResetImage(ConfigModel& model);
int DiscreteInputCount(const ConfigModel& model);
int PositionIndex(const ConfigModel& model, int row, int column);
int InputPositionIndex(const ConfigModel& model, int input);
bool UsesRs232Codes(const ConfigModel& model);
int NotUsedCode(const ConfigModel& model);
void ResetCodeTable(ConfigModel& model);
void UpdateMacroMarker(ConfigModel& model, int position);
bool MacroPresent(const ConfigModel& model, int position);

// The letter A..X of a pin code, '-' for any other value.
char PinLetter(int code);
// The alphabetical number 0..23 of a pin code's letter, -1 for no pin.
int PinNumber(int code);
// The pin code of a letter A..X (either case), -1 for any other character.
int PinCodeOfLetter(char letter);

}  // namespace qt77
