// What a PC key the encoder presses gives a program that reads the terminal:
// the keystroke (one character, or a zero character and the scan code
// character) that a key number types alone or with Shift or Ctrl held, the
// keys a terminal never passes on, and readable names of keystrokes.
#pragma once

#include <string>
#include <string_view>

namespace qt77 {

struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// Shift, Ctrl and Alt: a terminal shows nothing of them pressed alone.
bool IsModifierKey(int key_number);
// Marks a modifier key as held (made) or not (broken); other keys change nothing.
void UpdateModifiers(HeldModifiers& held, int key_number, bool made);
// The keystroke key `key_number` types with `held` down; empty when a
// terminal cannot show it (a modifier alone, Caps Lock, Num Lock, Scroll
// Lock, Print Screen, Pause, anything with Alt, a number that names no key).
std::string TypedKeystroke(int key_number, const HeldModifiers& held);
// "Q", "ESC", "ENTER", "F10", "UP", "CTRL-C", "0x8E": a keystroke as text.
std::string KeystrokeName(std::string_view keystroke);

}  // namespace qt77
