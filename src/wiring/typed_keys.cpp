// The keystrokes of the PC keys as a terminal program sees them, for a US
// keyboard layout with Num Lock on.
#include "wiring/typed_keys.h"

#include <array>
#include <cstdio>

namespace qt77 {

namespace {
// A key that types a character: its key number, the character alone and
// with Shift. The keypad's keys type their digits and signs (Num Lock on).
struct CharacterKey {
  int number;
  char plain;
  // 0 when Shift gives no character, which is the case for Tab (16) alone; CharacterKeystroke then
  // answers with scan code 15.
  char shifted;
};
// Different keys may type the same character, such as 55 and 95 with '/' or 43 and 108 with 13.
// Positions sending such a pair cannot be told apart by what arrives.
constexpr CharacterKey kCharacterKeys[] = {
    {1, '`', '~'},   {2, '1', '!'},   {3, '2', '@'},   {4, '3', '#'},   {5, '4', '$'},
    {6, '5', '%'},   {7, '6', '^'},   {8, '7', '&'},   {9, '8', '*'},   {10, '9', '('},
    {11, '0', ')'},  {12, '-', '_'},  {13, '=', '+'},  {15, 8, 8},      {16, '\t', 0},
    {17, 'q', 'Q'},  {18, 'w', 'W'},  {19, 'e', 'E'},  {20, 'r', 'R'},  {21, 't', 'T'},
    {22, 'y', 'Y'},  {23, 'u', 'U'},  {24, 'i', 'I'},  {25, 'o', 'O'},  {26, 'p', 'P'},
    {27, '[', '{'},  {28, ']', '}'},  {29, '\\', '|'}, {31, 'a', 'A'},  {32, 's', 'S'},
    {33, 'd', 'D'},  {34, 'f', 'F'},  {35, 'g', 'G'},  {36, 'h', 'H'},  {37, 'j', 'J'},
    {38, 'k', 'K'},  {39, 'l', 'L'},  {40, ';', ':'},  {41, '\'', '"'}, {43, 13, 13},
    {46, 'z', 'Z'},  {47, 'x', 'X'},  {48, 'c', 'C'},  {49, 'v', 'V'},  {50, 'b', 'B'},
    {51, 'n', 'N'},  {52, 'm', 'M'},  {53, ',', '<'},  {54, '.', '>'},  {55, '/', '?'},
    {61, ' ', ' '},  {91, '7', '7'},  {92, '4', '4'},  {93, '1', '1'},  {95, '/', '/'},
    {96, '8', '8'},  {97, '5', '5'},  {98, '2', '2'},  {99, '0', '0'},  {100, '*', '*'},
    {101, '9', '9'}, {102, '6', '6'}, {103, '3', '3'}, {104, '.', '.'}, {105, '-', '-'},
    {106, '+', '+'}, {108, 13, 13},   {110, 27, 27},
};

// A cursor-pad key and its scan code character; Shift changes nothing.
struct PadKey {
  int number;
  char scan;
};
// The letters are scan codes written as characters: 'H' is 72, 'P' is 80.
constexpr PadKey kPadKeys[] = {{75, 'R'}, {76, 'S'}, {79, 'K'}, {80, 'G'}, {81, 'O'},
                               {83, 'H'}, {84, 'P'}, {85, 'I'}, {86, 'Q'}, {89, 'M'}};

// Scan codes of F1..F12 alone, with Shift, with Ctrl and with Alt.
constexpr std::array<std::array<int, 12>, 4> kFunctionScans = {{
    {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134},
    {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136},
    {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138},
    {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140},
}};
// In the same order as the rows of kFunctionScans, because ScanName uses one index for both.
constexpr const char* kFunctionPrefixes[] = {"", "SHIFT-", "CTRL-", "ALT-"};
constexpr int kF1 = 112, kF12 = 123;

// The brace list builds a two-character string including the zero, which marks the keystroke as a
// scan code and not a character.
std::string Extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

std::string CharacterKeystroke(const CharacterKey& key, const HeldModifiers& held) {
  // Ctrl is tested before Shift, so Ctrl-C and Ctrl-Shift-C both give 'c' - 'a' + 1 = 3. Ctrl with
  // a key that is not a letter counts as not showable.
  if (held.ctrl) {
    const bool letter = key.plain >= 'a' && key.plain <= 'z';
    return letter ? std::string(1, static_cast<char>(key.plain - 'a' + 1)) : std::string();
  }
  const char ch = held.shift ? key.shifted : key.plain;
  if (ch == 0) return key.number == 16 ? Extended(15) : std::string();  // Shift-Tab
  return std::string(1, ch);
}

std::string Hex(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
  return text;
}

std::string ScanName(int scan) {
  static constexpr std::pair<int, const char*> kNames[] = {
      {'H', "UP"},   {'P', "DOWN"}, {'K', "LEFT"}, {'M', "RIGHT"}, {'G', "HOME"},     {'O', "END"},
      {'I', "PGUP"}, {'Q', "PGDN"}, {'R', "INS"},  {'S', "DEL"},   {15, "SHIFT-TAB"},
  };
  for (const auto& [code, name] : kNames) {
    if (code == scan) return name;
  }
  // Row and column give the name back: 103 stands in row 2, column 9, hence "CTRL-F10". The codes
  // named above occur in none of these rows.
  for (size_t group = 0; group < kFunctionScans.size(); ++group) {
    for (size_t n = 0; n < 12; ++n) {
      if (kFunctionScans[group][n] == scan)
        return std::string(kFunctionPrefixes[group]) + "F" + std::to_string(n + 1);
    }
  }
  return "SCAN " + Hex(scan);
}

std::string CharacterName(unsigned char ch) {
  // These come before the Ctrl range below, which would otherwise call 8, 9 and 13 CTRL-H, CTRL-I
  // and CTRL-M.
  switch (ch) {
    case 8:
      return "BACKSPACE";
    case 9:
      return "TAB";
    case 13:
      return "ENTER";
    case 27:
      return "ESC";
    case ' ':
      return "SPACE";
    default:
      break;
  }
  // Undoes the arithmetic of CharacterKeystroke: 3 becomes 'A' + 3 - 1, so "CTRL-C".
  if (ch >= 1 && ch <= 26) return std::string("CTRL-") + static_cast<char>('A' + ch - 1);
  if (ch > ' ' && ch < 127) return std::string(1, static_cast<char>(ch));
  return Hex(ch);
}
}  // namespace

bool IsModifierKey(int key_number) {
  return key_number == 44 || key_number == 57 || key_number == 58 || key_number == 60 ||
         key_number == 62 || key_number == 64;
}

void UpdateModifiers(HeldModifiers& held, int key_number, bool made) {
  if (key_number == 44 || key_number == 57) held.shift = made;
  if (key_number == 58 || key_number == 64) held.ctrl = made;
  if (key_number == 60 || key_number == 62) held.alt = made;
}

std::string TypedKeystroke(int key_number, const HeldModifiers& held) {
  // Alt rules out all keys, function keys included, so the Alt row of kFunctionScans serves only
  // to name keystrokes.
  if (held.alt) return {};
  for (const CharacterKey& key : kCharacterKeys) {
    if (key.number == key_number) return CharacterKeystroke(key, held);
  }
  // Function keys have scan codes of their own with Ctrl, so they are handled before Ctrl rules
  // out what is left. Ctrl goes before Shift when both are held. Key 121 with Shift is column 121
  // - 112 = 9 of row 1: scan code 93, SHIFT-F10.
  if (key_number >= kF1 && key_number <= kF12)
    return Extended(kFunctionScans[held.ctrl ? 2 : held.shift ? 1 : 0][key_number - kF1]);
  if (held.ctrl) return {};
  for (const PadKey& key : kPadKeys) {
    if (key.number == key_number) return Extended(key.scan);
  }
  return {};
}

std::string KeystrokeName(std::string_view keystroke) {
  if (keystroke.empty()) return {};
  // The length test lets a zero character on its own through to CharacterName, which shows it as
  // "0x00". The scan code goes through unsigned char because F11 and F12 lie above 127.
  if (keystroke.size() >= 2 && keystroke[0] == '\0')
    return ScanName(static_cast<unsigned char>(keystroke[1]));
  return CharacterName(static_cast<unsigned char>(keystroke[0]));
}

}  // namespace qt77
