// Key decoding: what ncurses reads (a named key code or a character) turned
// into the program's keystrokes, the PC scan codes of the named and modified
// keys, and the cursor-key sequences defined where terminfo lacks them.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qt77 {

// Curses' codes of some named keys, for the key decoding's tests, which may
// not include curses. Function key n is f0 + n.
struct CursesKeyCodes {
  int up, down, left, right, del, end, shift_up, backspace, enter, back_tab, f0;
};
CursesKeyCodes CursesKeys();

// The PC scan code of a cursor-pad key with modifiers from its terminfo name
// ("kUP5" is Ctrl-Up, "kDC3" Alt-Del); as on a PC, Alt wins over Ctrl and
// Shift changes nothing. 0 for any other name.
char ModifiedKeyScanCode(std::string_view name);

// The keystroke of one key read: a curses key code when `named`, else the
// code point of a character. Empty for a key the program has no use for.
std::string KeystrokeOf(bool named, int code);

// A key sequence and the curses key code it stands for.
struct KeyDefinition {
  const char* sequence;
  int code;
};
// Cursor keys, F1, F2, Del, Home and End in both families (ESC [ and ESC O),
// to be defined where the terminal's terminfo entry lacks them.
std::span<const KeyDefinition> ExtraKeyDefinitions();

}  // namespace qt77
