// Curses' key codes, and the terminfo names of the keys it numbers beyond
// them, turned into the platform's named keys.
#include "platform/ncurses/curses_keys.h"

#include <curses.h>

namespace qt77 {

namespace {
struct CursesKey {
  int code;
  NamedKey key;
};
// A shifted cursor-pad key is the key alone, as on a PC; the first code of
// a key is the one its sequences are defined by.
constexpr CursesKey kCursesKeys[] = {
    {KEY_UP, NamedKey::Up},          {KEY_SR, NamedKey::Up},
    {KEY_DOWN, NamedKey::Down},      {KEY_SF, NamedKey::Down},
    {KEY_LEFT, NamedKey::Left},      {KEY_SLEFT, NamedKey::Left},
    {KEY_RIGHT, NamedKey::Right},    {KEY_SRIGHT, NamedKey::Right},
    {KEY_HOME, NamedKey::Home},      {KEY_SHOME, NamedKey::Home},
    {KEY_END, NamedKey::End},        {KEY_SEND, NamedKey::End},
    {KEY_PPAGE, NamedKey::PageUp},   {KEY_SPREVIOUS, NamedKey::PageUp},
    {KEY_NPAGE, NamedKey::PageDown}, {KEY_SNEXT, NamedKey::PageDown},
    {KEY_IC, NamedKey::Insert},      {KEY_SIC, NamedKey::Insert},
    {KEY_DC, NamedKey::Delete},      {KEY_SDC, NamedKey::Delete},
    {KEY_BTAB, NamedKey::BackTab},   {KEY_BACKSPACE, NamedKey::Backspace},
    {KEY_ENTER, NamedKey::Enter},
};

// The terminfo name of a key that ncurses numbers beyond its own codes
// ("kUP5" for Ctrl-Up); empty when it has none.
std::string ExtendedKeyName(int code) {
  const char* name = code > KEY_MAX ? keyname(code) : nullptr;
  return name != nullptr ? name : "";
}
}  // namespace

NamedKey NamedKeyOf(int curses_code) {
  for (const CursesKey& k : kCursesKeys) {
    if (k.code == curses_code) return k.key;
  }
  return FunctionKey(curses_code - KEY_F0);
}

int CursesCodeOf(NamedKey key) {
  for (const CursesKey& k : kCursesKeys) {
    if (k.key == key) return k.code;
  }
  const int n = static_cast<int>(key) - static_cast<int>(NamedKey::F1) + 1;
  return n >= 1 && n <= kFunctionKeys ? KEY_F(n) : 0;
}

std::string KeystrokeOf(bool named, int code) {
  if (!named) return KeystrokeOfCharacter(code);
  const NamedKey key = NamedKeyOf(code);
  return key != NamedKey::None ? KeystrokeOf(key) : KeystrokeOfName(ExtendedKeyName(code));
}

CursesKeyCodes CursesKeys() {
  return {KEY_UP, KEY_DOWN,      KEY_LEFT,  KEY_RIGHT, KEY_DC, KEY_END,
          KEY_SR, KEY_BACKSPACE, KEY_ENTER, KEY_BTAB,  KEY_F0};
}

}  // namespace qt77
