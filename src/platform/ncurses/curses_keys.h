// Curses' key codes as the platform's named keys: what get_wch reads becomes
// a keystroke, and the extra key sequences are defined by curses' codes.
#pragma once

#include <string>

#include "platform/key_decoding.h"

namespace qt77 {

// The named key of a curses key code; None for a code it has no name for
// (a key ncurses numbers beyond its own codes, as Ctrl-Up).
NamedKey NamedKeyOf(int curses_code);
// The curses key code of a named key; 0 for None.
int CursesCodeOf(NamedKey key);

// The keystroke of one key read: a curses key code when `named` (one
// numbered beyond curses' own by its terminfo name), else the code point
// of a character. Empty for a key the program has no use for.
std::string KeystrokeOf(bool named, int code);

// Curses' codes of some named keys, for the tests, which may not include
// curses. Function key n is f0 + n.
struct CursesKeyCodes {
  int up, down, left, right, del, end, shift_up, backspace, enter, back_tab, f0;
};
CursesKeyCodes CursesKeys();

}  // namespace qt77
