// The device's encodings, named once: the macro marker of a code table entry,
// the make, break and delay values of a macro step, the mode bit of the
// routing option byte and the arithmetic of the macro memory.
#pragma once

namespace qt77 {

struct ConfigModel;

// In PC keycode mode a code above kHighestKeyCode is a macro marker: position
// p's marker is kMacroMarkerBase + p, and the image numbers its macros
// kMacroMarkerBase + n.
inline constexpr int kHighestKeyCode = 127;
inline constexpr int kMacroMarkerBase = kHighestKeyCode + 1;
constexpr bool IsMacroMarker(int code) { return code > kHighestKeyCode; }

// Macro steps: key number n made is n, broken is kBreakOffset + n; a delay of
// n ticks of 10 ms is kDelayBase + n, for n = 1..kLongestDelay. kDelayBase on
// its own is the longest delay as well.
inline constexpr int kHighestKeyNumber = 126;
inline constexpr int kBreakOffset = 128;
inline constexpr int kDelayBase = 500;
inline constexpr int kLongestDelay = 256;
// In the image a delay is this byte followed by its tick count (256 as 0).
inline constexpr int kDelayEscape = 127;

constexpr bool IsDelay(int step) { return step >= kDelayBase; }
constexpr bool IsMake(int step) { return step >= 1 && step <= kHighestKeyNumber; }
constexpr bool IsBreak(int step) {
  return step >= kBreakOffset + 1 && step <= kBreakOffset + kHighestKeyNumber;
}
// The ticks of a delay step, kDelayBase counting as the longest delay.
constexpr int DelayTicks(int step) {
  return step == kDelayBase ? kLongestDelay : step - kDelayBase;
}

// Bit 4 of the routing option byte: set, the key positions send RS-232 codes;
// clear, PC keycodes.
inline constexpr int kRs232CodesShift = 4;
inline constexpr int kRs232CodesBit = 1 << kRs232CodesShift;

// Units of macro memory, the bytes of the macro area the packed macros use.
inline constexpr int kMacroMemory = 330;
// The memory left: kMacroMemory less what the lists of all positions take
// (each list counted up to its first empty step, a delay as two units, two
// length units for each present macro). May be below 0.
int MacroMemoryFree(const ConfigModel& model);

}  // namespace qt77
