// The published screens the key picker and macro editor tests compare with,
// and UTF-8 decoding to code points and to code page 437.
#include "support/published_screens.h"

#include <cstdint>
#include <iterator>
#include <map>

#include "platform/cp437.h"

namespace qt77::test {

namespace {

// Box and arrow characters take several bytes each in UTF-8, so a row's size() is larger than its
// width on screen; columns can be counted only after decoding.
constexpr std::string_view kKeyboardPicture[] = {
    "█████████████████████████████████████████████████████████████████████████████",
    "██Esc██ F1█ F2█ F3█ F4██ F5█ F6█ F7█ F8██ F9█F10█F11█F12██PrS█ScL█Pau████████",
    "█████████████████████████████████████████████████████████████████████████████",
    "██~`█!1█@2█#3█$4█%5█^6█&7█*8█(9█)0█_-█+=█|\\█BS███INS█HOM█PgU██NuL█ /█ *█ -███",
    "█████████████████████████████████████████████████████████████████████████████",
    "██TAB█ Q█ W█ E█ R█ T█ Y█ U█ I█ O█ P█{[█}]████████Del█End█PgD███ 7█ 8█ 9██████",
    "█████████████████████████████████████████████████████████████████████████████",
    "██Cap██ A█ S█ D█ F█ G█ H█ J█ K█ L█:;█\"'██Enter█████████████████ 4█ 5█ 6█ +███",
    "█████████████████████████████████████████████████████████████████████████████",
    "██L Shf█ Z█ X█ C█ V█ B█ N█ M█<,█>.█?/█R ShF█████████ ↑ ████████ 1█ 2█ 3██████",
    "█████████████████████████████████████████████████████████████████████████████",
    "██L Ctrl██L Alt███  SPACE  ███R Alt██R Ctrl█████ ← █ ↓ █ → ████  0  █ .█En███",
    "█████████████████████████████████████████████████████████████████████████████",
};

// The first eleven strings share one left edge and are 73 characters wide; index 11 starts at
// another column and has its own length. In the bottom border, MEM stands in place of the last two
// line characters and the corner, which keeps that row at 73.
constexpr std::string_view kNewMacro[] = {
    "╔════════╦════════╦════════╦════════╦════════╦════════╦════════╦════════╗",
    "║MAC# 1  ║ STEP  1║ STEP  2║ STEP  3║ STEP  4║ STEP  5║ STEP  6║ STEP  7║",
    "╠════════╬════════╬════════╬════════╬════════╬════════╬════════╬════════╣",
    "║ WHEN   ║ -----  ║ -----  ║ -----  ║ -----  ║ -----  ║ -----  ║ -----  ║",
    "║ INPUT  ║  not   ║  not   ║  not   ║  not   ║  not   ║  not   ║  not   ║",
    "║ MADE   ║  used  ║  used  ║  used  ║  used  ║  used  ║  used  ║  used  ║",
    "╠════════╬════════╬════════╬════════╬════════╬════════╬════════╬════════╣",
    "║ WHEN   ║ -----  ║ -----  ║ -----  ║ -----  ║ -----  ║ -----  ║ -----  ║",
    "║ INPUT  ║  not   ║  not   ║  not   ║  not   ║  not   ║  not   ║  not   ║",
    "║ BREAKS ║  used  ║  used  ║  used  ║  used  ║  used  ║  used  ║  used  ║",
    "╚════════╩════════╩════════╩════════╩════════╩════════╩════════╩══════MEM",
    "+ MAKE  - BREAK  DEL = REMOVE STEP  ENTER = GET KEY  D = DELAY  ESC = DONE  330",
};

}  // namespace

std::vector<std::string> PublishedKeyboardPicture() {
  // A string_view pointer does not convert to std::string, so the braces pick the iterator-range
  // constructor and each row becomes a string of its own.
  return {std::begin(kKeyboardPicture), std::end(kKeyboardPicture)};
}

std::vector<std::string> PublishedNewMacro() {
  return {std::begin(kNewMacro), std::end(kNewMacro)};
}

// Needs complete, well-formed UTF-8, because the lead byte alone decides how many bytes are taken.
// For example E2 96 88 has two bytes after the lead: E2 gives 2, adding 96 gives 0x96, and adding
// 88 gives U+2588, the full block.
std::u32string Utf8ToCodepoints(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask strips the length bits from the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // bytes to follow.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out.push_back(cp);
    // The loop header has no step of its own; this moves past the lead byte and those that
    // followed it.
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  // Byte 0 also shows as a blank; the lowest byte of a character wins, so a
  // blank is byte 32.
  std::map<char32_t, char> bytes;
  // Counting down lets a lower byte overwrite a higher one that maps to the same character;
  // stopping at 1 keeps byte 0 out of the table.
  for (int b = 255; b >= 1; --b) {
    bytes[Cp437ToUnicode(static_cast<uint8_t>(b))] = static_cast<char>(b);
  }
  std::string out;
  // at() throws for a character that is not in the table, where operator[] would quietly add a
  // zero byte.
  for (char32_t cp : Utf8ToCodepoints(utf8)) out.push_back(bytes.at(cp));
  return out;
}

}  // namespace qt77::test
