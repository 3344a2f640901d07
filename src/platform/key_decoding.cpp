// What ncurses reads turned into the program's keystrokes: the PC scan codes
// of the named, function and modified keys, and the characters of code page
// 437.
#include "platform/key_decoding.h"

#include <curses.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/cp437.h"

namespace qt77 {

namespace {

constexpr KeyDefinition kExtraKeys[] = {
    {"\033[A", KEY_UP},     {"\033[B", KEY_DOWN},   {"\033[C", KEY_RIGHT}, {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},     {"\033OB", KEY_DOWN},   {"\033OC", KEY_RIGHT}, {"\033OD", KEY_LEFT},
    {"\033OQ", KEY_F(2)},   {"\033[12~", KEY_F(2)}, {"\033[3~", KEY_DC},   {"\033OP", KEY_F(1)},
    {"\033[11~", KEY_F(1)}, {"\033[H", KEY_HOME},   {"\033[F", KEY_END},   {"\033OH", KEY_HOME},
    {"\033OF", KEY_END},
};

// The sequences a terminal sends for its named keys, besides kExtraKeys.
constexpr KeyDefinition kSequenceKeys[] = {
    {"\033[2~", KEY_IC},     {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},
    {"\033[1~", KEY_HOME},   {"\033[4~", KEY_END},    {"\033[Z", KEY_BTAB},
    {"\033OR", KEY_F(3)},    {"\033OS", KEY_F(4)},    {"\033[13~", KEY_F(3)},
    {"\033[14~", KEY_F(4)},  {"\033[15~", KEY_F(5)},  {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},  {"\033[19~", KEY_F(8)},  {"\033[20~", KEY_F(9)},
    {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)}, {"\033[24~", KEY_F(12)},
};

// PC scan codes of F1 to F12 alone, with Shift, with Ctrl and with Alt.
constexpr int kFunctionScanCodes[4][12] = {
    {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134},
    {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136},
    {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138},
    {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140},
};

// Function key n as terminfo numbers them (F13 to F24 shifted, F25 to F36
// with Ctrl, F37 to F48 with Ctrl and Shift, F49 to F60 with Alt, F61 to F63
// with Alt and Shift); as on a PC, Alt wins over Ctrl and Ctrl over Shift.
char FunctionScanCode(int n) {
  constexpr int kModifierRow[6] = {0, 1, 2, 2, 3, 3};
  const int group = (n - 1) / 12;
  if (n < 1 || group >= 6) return 0;
  return static_cast<char>(kFunctionScanCodes[kModifierRow[group]][(n - 1) % 12]);
}

// Scan code characters of the extended keys ncurses names; a shifted cursor
// key gives the same code as the key alone, as on a PC.
struct NamedScanCode {
  int key;
  int scan;
};
constexpr NamedScanCode kNamedScanCodes[] = {
    {KEY_UP, 'H'},    {KEY_SR, 'H'},    {KEY_DOWN, 'P'},   {KEY_SF, 'P'},        {KEY_LEFT, 'K'},
    {KEY_SLEFT, 'K'}, {KEY_RIGHT, 'M'}, {KEY_SRIGHT, 'M'}, {KEY_HOME, 'G'},      {KEY_SHOME, 'G'},
    {KEY_END, 'O'},   {KEY_SEND, 'O'},  {KEY_PPAGE, 'I'},  {KEY_SPREVIOUS, 'I'}, {KEY_NPAGE, 'Q'},
    {KEY_SNEXT, 'Q'}, {KEY_IC, 'R'},    {KEY_SIC, 'R'},    {KEY_DC, 'S'},        {KEY_SDC, 'S'},
    {KEY_BTAB, 15},
};

char ScanCodeOf(int key) {
  for (const NamedScanCode& n : kNamedScanCodes) {
    if (n.key == key) return static_cast<char>(n.scan);
  }
  if (key > KEY_F0 && key <= KEY_F(63)) return FunctionScanCode(key - KEY_F0);
  return 0;
}

// The terminfo name of a key that ncurses numbers beyond its own codes
// ("kUP5" for Ctrl-Up); empty when it has none.
std::string ExtendedKeyName(int key) {
  const char* name = key > KEY_MAX ? keyname(key) : nullptr;
  return name != nullptr ? name : "";
}

int UnicodeToCp437(int ch) {
  if (ch < 128) return ch;
  for (int i = 128; i < 256; ++i) {
    if (Cp437ToUnicode(static_cast<uint8_t>(i)) == static_cast<char32_t>(ch)) return i;
  }
  return -1;
}

std::string NamedKeystroke(int code) {
  if (code == KEY_BACKSPACE) return "\b";
  if (code == KEY_ENTER) return "\r";
  char scan = ScanCodeOf(code);
  if (scan == 0) scan = ModifiedKeyScanCode(ExtendedKeyName(code));
  if (scan == 0) return {};
  return std::string{'\0', scan};
}

std::string CharacterKeystroke(int code) {
  if (code == 0) return std::string{'\0', 3};  // Ctrl-@, as a PC gives it
  if (code == 127 || code == 8) return "\b";
  if (code == 10 || code == 13) return "\r";
  const int cp437 = UnicodeToCp437(code);
  if (cp437 <= 0) return {};
  return std::string(1, static_cast<char>(cp437));
}

}  // namespace

char ModifiedKeyScanCode(std::string_view name) {
  struct CursorKey {
    std::string_view name;
    int alone, ctrl, alt;
  };
  static constexpr CursorKey kKeys[] = {
      {"kUP", 'H', 141, 152},  {"kDN", 'P', 145, 160},  {"kLFT", 'K', 115, 155},
      {"kRIT", 'M', 116, 157}, {"kHOM", 'G', 119, 151}, {"kEND", 'O', 117, 159},
      {"kPRV", 'I', 132, 153}, {"kNXT", 'Q', 118, 161}, {"kIC", 'R', 146, 162},
      {"kDC", 'S', 147, 163},
  };
  if (name.size() < 2 || name.back() < '2' || name.back() > '8') return 0;
  const int modifier = name.back() - '1';  // xterm's: 1 Shift, 2 Alt, 4 Ctrl, summed
  name.remove_suffix(1);
  for (const CursorKey& k : kKeys) {
    if (k.name != name) continue;
    return static_cast<char>((modifier & 2) != 0 ? k.alt : (modifier & 4) != 0 ? k.ctrl : k.alone);
  }
  return 0;
}

CursesKeyCodes CursesKeys() {
  return {KEY_UP, KEY_DOWN,      KEY_LEFT,  KEY_RIGHT, KEY_DC, KEY_END,
          KEY_SR, KEY_BACKSPACE, KEY_ENTER, KEY_BTAB,  KEY_F0};
}

std::string KeystrokeOf(bool named, int code) {
  return named ? NamedKeystroke(code) : CharacterKeystroke(code);
}

std::span<const KeyDefinition> ExtraKeyDefinitions() { return kExtraKeys; }

namespace {
// The curses code of the sequence `bytes` starts with: its code and length
// when whole, 0 and -1 when `bytes` may still grow into one, 0 and 0 when
// it starts none.
std::pair<int, int> SequenceAt(std::string_view bytes) {
  bool growing = false;
  for (const std::span<const KeyDefinition> table :
       {std::span<const KeyDefinition>(kExtraKeys),
        std::span<const KeyDefinition>(kSequenceKeys)}) {
    for (const KeyDefinition& key : table) {
      const std::string_view sequence = key.sequence;
      if (bytes.substr(0, sequence.size()) == sequence)
        return {key.code, static_cast<int>(sequence.size())};
      if (sequence.substr(0, bytes.size()) == bytes) growing = true;
    }
  }
  return {0, growing ? -1 : 0};
}

// The length of the UTF-8 character `lead` begins; 1 for a stray byte.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

int Utf8CodePoint(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 1) return lead < 0x80 ? lead : -1;
  int code = lead & (0x7F >> bytes.size());
  for (size_t i = 1; i < bytes.size(); ++i) code = (code << 6) | (bytes[i] & 0x3F);
  return code;
}
}  // namespace

std::vector<std::string> KeySequenceDecoder::Feed(std::string_view bytes) {
  pending_ += bytes;
  return Decode(false);
}

std::vector<std::string> KeySequenceDecoder::Flush() { return Decode(true); }

std::vector<std::string> KeySequenceDecoder::Decode(bool final) {
  std::vector<std::string> keys;
  while (!pending_.empty()) {
    std::string key;
    size_t used = 1;
    if (pending_[0] == '\033') {
      const auto [code, length] = SequenceAt(pending_);
      if (length < 0 && !final) break;
      if (length > 0) used = static_cast<size_t>(length);
      key = length > 0 ? NamedKeystroke(code) : CharacterKeystroke(27);
    } else {
      used = Utf8Length(static_cast<unsigned char>(pending_[0]));
      if (pending_.size() < used && !final) break;
      used = std::min(used, pending_.size());
      key = CharacterKeystroke(Utf8CodePoint(std::string_view(pending_).substr(0, used)));
    }
    pending_.erase(0, used);
    if (!key.empty()) keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace qt77
