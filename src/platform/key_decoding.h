// Key decoding: what ncurses reads (a named key code or a character) turned
// into the program's keystrokes, the PC scan codes of the named and modified
// keys, and the cursor-key sequences defined where terminfo lacks them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The same keystrokes from the bytes a terminal sends, for reading keys
// without the full screen: UTF-8 characters, and the key sequences of xterm
// and its kin in both families (cursor keys, Ins, Del, Home, End, the page
// keys, F1 to F12, Shift-Tab).
class KeySequenceDecoder {
 public:
  // The keystrokes that `bytes` complete; a sequence cut short waits for
  // the next bytes.
  std::vector<std::string> Feed(std::string_view bytes);
  // What waits taken as it stands: a lone Esc is the Esc key.
  std::vector<std::string> Flush();
  bool Pending() const { return !pending_.empty(); }

 private:
  std::vector<std::string> Decode(bool final);
  std::string pending_;
};

}  // namespace qt77
