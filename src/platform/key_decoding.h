// Key decoding: what a terminal reads (a named key or a character) turned
// into the program's keystrokes, the PC scan codes of the named and modified
// keys, and the cursor-key sequences defined where terminfo lacks them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qt77 {

// The named keys a terminal reads, numbered by this interface: a backend
// maps its own key codes to these. A shifted cursor-pad key is the key
// alone, as on a PC. Function key n (1 to 63, as terminfo numbers them) is
// FunctionKey(n).
enum class NamedKey : int {
  None,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  BackTab,
  Backspace,
  Enter,
  F1 = 64,  // to F63 = 126
};
constexpr int kFunctionKeys = 63;
constexpr NamedKey FunctionKey(int n) {
  return n >= 1 && n <= kFunctionKeys
             ? static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + n - 1)
             : NamedKey::None;
}

// The PC scan code of a cursor-pad key with modifiers from its terminfo name
// ("kUP5" is Ctrl-Up, "kDC3" Alt-Del); as on a PC, Alt wins over Ctrl and
// Shift changes nothing. 0 for any other name.
char ModifiedKeyScanCode(std::string_view name);

// The keystroke of a named key, of a key by its terminfo name (as
// ModifiedKeyScanCode reads it), and of a character by its code point.
// Each is empty for a key the program has no use for.
std::string KeystrokeOf(NamedKey key);
std::string KeystrokeOfName(std::string_view terminfo_name);
std::string KeystrokeOfCharacter(int code_point);

// A key sequence and the named key it stands for.
struct KeyDefinition {
  const char* sequence;
  NamedKey key;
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
