// What a terminal reads turned into the program's keystrokes: the PC scan
// codes of the named, function and modified keys, and the characters of
// code page 437.
#include "platform/key_decoding.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/cp437.h"

namespace qt77 {

namespace {

constexpr KeyDefinition kExtraKeys[] = {
    {"\033[A", NamedKey::Up},     {"\033[B", NamedKey::Down},    {"\033[C", NamedKey::Right},
    {"\033[D", NamedKey::Left},   {"\033OA", NamedKey::Up},      {"\033OB", NamedKey::Down},
    {"\033OC", NamedKey::Right},  {"\033OD", NamedKey::Left},    {"\033OQ", FunctionKey(2)},
    {"\033[12~", FunctionKey(2)}, {"\033[3~", NamedKey::Delete}, {"\033OP", FunctionKey(1)},
    {"\033[11~", FunctionKey(1)}, {"\033[H", NamedKey::Home},    {"\033[F", NamedKey::End},
    {"\033OH", NamedKey::Home},   {"\033OF", NamedKey::End},
};

// The sequences a terminal sends for its named keys, besides kExtraKeys.
constexpr KeyDefinition kSequenceKeys[] = {
    {"\033[2~", NamedKey::Insert}, {"\033[5~", NamedKey::PageUp}, {"\033[6~", NamedKey::PageDown},
    {"\033[1~", NamedKey::Home},   {"\033[4~", NamedKey::End},    {"\033[Z", NamedKey::BackTab},
    {"\033OR", FunctionKey(3)},    {"\033OS", FunctionKey(4)},    {"\033[13~", FunctionKey(3)},
    {"\033[14~", FunctionKey(4)},  {"\033[15~", FunctionKey(5)},  {"\033[17~", FunctionKey(6)},
    {"\033[18~", FunctionKey(7)},  {"\033[19~", FunctionKey(8)},  {"\033[20~", FunctionKey(9)},
    {"\033[21~", FunctionKey(10)}, {"\033[23~", FunctionKey(11)}, {"\033[24~", FunctionKey(12)},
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

// Scan code characters of the cursor-pad keys.
struct NamedScanCode {
  NamedKey key;
  int scan;
};
constexpr NamedScanCode kNamedScanCodes[] = {
    {NamedKey::Up, 'H'},     {NamedKey::Down, 'P'},     {NamedKey::Left, 'K'},
    {NamedKey::Right, 'M'},  {NamedKey::Home, 'G'},     {NamedKey::End, 'O'},
    {NamedKey::PageUp, 'I'}, {NamedKey::PageDown, 'Q'}, {NamedKey::Insert, 'R'},
    {NamedKey::Delete, 'S'}, {NamedKey::BackTab, 15},
};

char ScanCodeOf(NamedKey key) {
  for (const NamedScanCode& n : kNamedScanCodes) {
    if (n.key == key) return static_cast<char>(n.scan);
  }
  const int n = static_cast<int>(key) - static_cast<int>(NamedKey::F1) + 1;
  if (n >= 1 && n <= kFunctionKeys) return FunctionScanCode(n);
  return 0;
}

std::string ScanKeystroke(char scan) {
  if (scan == 0) return {};
  return std::string{'\0', scan};
}

int UnicodeToCp437(int ch) {
  if (ch < 128) return ch;
  for (int i = 128; i < 256; ++i) {
    if (Cp437ToUnicode(static_cast<uint8_t>(i)) == static_cast<char32_t>(ch)) return i;
  }
  return -1;
}

}  // namespace

std::string KeystrokeOfCharacter(int code) {
  if (code == 0) return std::string{'\0', 3};  // Ctrl-@, as a PC gives it
  if (code == 127 || code == 8) return "\b";
  if (code == 10 || code == 13) return "\r";
  const int cp437 = UnicodeToCp437(code);
  if (cp437 <= 0) return {};
  return std::string(1, static_cast<char>(cp437));
}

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

std::string KeystrokeOf(NamedKey key) {
  if (key == NamedKey::Backspace) return "\b";
  if (key == NamedKey::Enter) return "\r";
  return ScanKeystroke(ScanCodeOf(key));
}

std::string KeystrokeOfName(std::string_view terminfo_name) {
  return ScanKeystroke(ModifiedKeyScanCode(terminfo_name));
}

std::span<const KeyDefinition> ExtraKeyDefinitions() { return kExtraKeys; }

namespace {
// The named key of the sequence `bytes` starts with: the key and its length
// when whole, None and -1 when `bytes` may still grow into one, None and 0
// when it starts none.
std::pair<NamedKey, int> SequenceAt(std::string_view bytes) {
  bool growing = false;
  for (const std::span<const KeyDefinition> table :
       {std::span<const KeyDefinition>(kExtraKeys),
        std::span<const KeyDefinition>(kSequenceKeys)}) {
    for (const KeyDefinition& key : table) {
      const std::string_view sequence = key.sequence;
      if (bytes.substr(0, sequence.size()) == sequence)
        return {key.key, static_cast<int>(sequence.size())};
      if (sequence.substr(0, bytes.size()) == bytes) growing = true;
    }
  }
  return {NamedKey::None, growing ? -1 : 0};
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
      const auto [named, length] = SequenceAt(pending_);
      if (length < 0 && !final) break;
      if (length > 0) used = static_cast<size_t>(length);
      key = length > 0 ? KeystrokeOf(named) : KeystrokeOfCharacter(27);
    } else {
      used = Utf8Length(static_cast<unsigned char>(pending_[0]));
      if (pending_.size() < used && !final) break;
      used = std::min(used, pending_.size());
      key = KeystrokeOfCharacter(Utf8CodePoint(std::string_view(pending_).substr(0, used)));
    }
    pending_.erase(0, used);
    if (!key.empty()) keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace qt77
