// Key decoding: what curses reads, named keys and characters, becomes the
// program's keystrokes; the cursor-key sequences defined where terminfo lacks
// them.
#include "platform/key_decoding.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ncurses/curses_keys.h"
#include "support/scripted_terminal.h"

namespace qt77::test {
namespace {

// Runs literal tables through the decoding functions and compares the keystrokes that come out.
// KeystrokeOf takes a curses code plus a flag that tells a named key from a character, while
// KeySequenceDecoder takes raw bytes and holds an unfinished sequence between calls. Key codes
// come from CursesKeys, so the tables only add offsets to f0. An expected empty string means that
// the input gives no keystroke.
struct KeyCase {
  const char* name;
  bool named;
  int code;
  std::string keystroke;
};

// An extended key is two characters, a zero and then the scan code. The braces build the string
// from a list of characters, so the leading zero is kept; a plain C string would end there.
std::string Extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

TEST(KeyDecoding, TerminalKeysBecomeKeystrokes) {
  const CursesKeyCodes k = CursesKeys();
  // Function keys come in blocks of twelve after f0, in the order plain, Shift, Ctrl, Ctrl-Shift,
  // Alt, Alt-Shift: f0 + 26 is 24 + 2, so Ctrl-F2. Adding Shift to Ctrl or Alt changes nothing in
  // the keystroke.
  const KeyCase cases[] = {
      {"Up", true, k.up, kUp},
      {"Down", true, k.down, kDown},
      {"Left", true, k.left, kLeft},
      {"Right", true, k.right, kRight},
      {"Del", true, k.del, kDel},
      {"End", true, k.end, Extended('O')},
      {"F1", true, k.f0 + 1, kF1},
      {"F2", true, k.f0 + 2, kF2},
      {"F12", true, k.f0 + 12, Extended(134)},
      {"Shift-F2", true, k.f0 + 14, Extended(85)},
      {"Ctrl-F2", true, k.f0 + 26, Extended(95)},
      {"Ctrl-Shift-F2", true, k.f0 + 38, Extended(95)},
      {"Alt-F2", true, k.f0 + 50, Extended(105)},
      {"Alt-F12", true, k.f0 + 60, Extended(140)},
      {"Alt-Shift-F2", true, k.f0 + 62, Extended(105)},
      {"Shift-Up as Up", true, k.shift_up, kUp},
      {"Shift-Tab", true, k.back_tab, Extended(15)},
      {"F0 is no key", true, k.f0, ""},
      {"named Backspace", true, k.backspace, "\b"},
      {"named Enter", true, k.enter, "\r"},
      {"Backspace 127", false, 127, "\b"},
      {"Backspace 8", false, 8, "\b"},
      {"Enter 13", false, 13, "\r"},
      {"Enter 10", false, 10, "\r"},
      {"Esc", false, 27, "\x1b"},
      {"Ctrl-C", false, 3, "\x03"},
      {"Ctrl-@", false, 0, Extended(3)},
      {"letter", false, 'q', "q"},
      {"e acute", false, 0xE9, "\x82"},
      {"box line", false, 0x2500, "\xC4"},
      {"no such character", false, 0x20AC, ""},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(KeystrokeOf(c.named, c.code), c.keystroke) << c.name;
}

TEST(KeyDecoding, ModifiedCursorKeysByTheirTerminfoNames) {
  // The digit gives the modifier, such as 2 for Shift, 3 for Alt and 5 for Ctrl. Shift alone
  // leaves the plain code, so kLFT2 gives 'K'; a name without a digit, or with a 9, gives 0.
  const std::pair<const char*, int> cases[] = {
      {"kUP5", 141},  {"kDN3", 160}, {"kLFT2", 'K'}, {"kRIT6", 116}, {"kDC7", 163}, {"kHOM5", 119},
      {"kNXT3", 161}, {"kEND", 0},   {"kUP9", 0},    {"kxIN", 0},    {"", 0},
  };
  for (auto [name, scan] : cases) {
    // The cast keeps codes above 127 positive: as a signed char, 141 would compare as -115.
    EXPECT_EQ(static_cast<uint8_t>(ModifiedKeyScanCode(name)), scan) << name;
  }
}

TEST(KeyDecoding, ExtraSequencesCoverBothCursorKeyFamiliesOnce) {
  const CursesKeyCodes k = CursesKeys();
  std::set<std::string_view> sequences;
  std::multiset<int> codes;
  for (const KeyDefinition& d : ExtraKeyDefinitions()) {
    // insert gives false for a sequence already seen. The message leaves out the first byte, the
    // escape character.
    EXPECT_TRUE(sequences.insert(d.sequence).second) << d.sequence + 1;
    codes.insert(CursesCodeOf(d.key));
  }
  for (int code : {k.up, k.down, k.left, k.right, k.f0 + 1, k.f0 + 2}) {
    EXPECT_EQ(codes.count(code), 2u) << code;  // ESC [ and ESC O
  }
}

// Bytes as a terminal sends them, fed in pieces, become the same keystrokes;
// a lone Esc or a cut sequence waits until Flush.
TEST(KeyDecoding, ByteSequencesBecomeKeystrokes) {
  struct SequenceCase {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> fed;      // the keystrokes Feed gives
    std::vector<std::string> flushed;  // and then Flush
  };
  const std::vector<SequenceCase> cases = {
      {"characters", {"ab\r"}, {"a", "b", "\r"}, {}},
      {"Backspace and a newline", {"\x7f\n"}, {"\b", "\r"}, {}},
      {"cursor keys of both families", {"\033[A\033OB"}, {Extended('H'), Extended('P')}, {}},
      {"a sequence in two pieces", {"\033[2", "1~"}, {Extended(68)}, {}},
      {"F5, F12, Page Down, Shift-Tab",
       {"\033[15~\033[24~\033[6~\033[Z"},
       {Extended(63), Extended(134), Extended('Q'), Extended(15)},
       {}},
      {"a lone Esc", {"\033"}, {}, {"\033"}},
      {"Esc then a letter", {"\033x"}, {"\033", "x"}, {}},
      {"a cut sequence", {"\033["}, {}, {"\033", "["}},
      {"UTF-8 in pieces", {"\xc3", "\xa9"}, {std::string(1, '\x82')}, {}},
      {"a character code page 437 lacks", {"\xe2\x82\xac"}, {}, {}},
  };
  for (const SequenceCase& c : cases) {
    // A new decoder for each case, since bytes held back from one would run into the next.
    KeySequenceDecoder decoder;
    std::vector<std::string> fed;
    for (const std::string& piece : c.pieces) {
      for (std::string& key : decoder.Feed(piece)) fed.push_back(std::move(key));
    }
    EXPECT_EQ(fed, c.fed) << c.name;
    // Flush has to come after the check of what Feed gave, because it hands over the bytes still
    // held; nothing may be pending afterwards.
    EXPECT_EQ(decoder.Flush(), c.flushed) << c.name;
    EXPECT_FALSE(decoder.Pending()) << c.name;
  }
}

}  // namespace
}  // namespace qt77::test
