// The wiring test's reckoning: which position an arriving keystroke or code
// came from, the sequences of macros and releases, ambiguous and unexpected
// arrivals, and the summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wiring/press_matcher.h"
#include "wiring/typed_keys.h"
#include "wiring/wiring_summary.h"

namespace qt77 {
namespace {

std::vector<int> Pins(std::string_view letters) {
  std::vector<int> pins;
  for (const char letter : letters) pins.push_back(PinCodeOfLetter(letter));
  return pins;
}

// Rows on C and A, columns on B and D, twenty inputs on E..X; inputs 2 and
// up send nothing.
ConfigText Panel(bool rs232, std::vector<std::vector<CodeText>> matrix, CodeText input0,
                 CodeText input1) {
  ConfigText config;
  config.rows = Pins("CA");
  config.columns = Pins("BD");
  config.inputs = Pins("EFGHIJKLMNOPQRSTUVWX");
  config.rs232 = rs232;
  config.matrix = std::move(matrix);
  config.input_codes.assign(20, CodeText{rs232 ? kRs232NotUsed : 0, {}});
  config.input_codes[0] = std::move(input0);
  config.input_codes[1] = std::move(input1);
  return config;
}

CodeText Macro(int number, std::vector<int> press, std::vector<int> release = {}) {
  return {0, MacroText{number, std::move(press), std::move(release)}};
}

constexpr int kBreak = 128;
constexpr int kShift = 44, kKeyO = 25, kKeyK = 38, kEnter = 43, kKeyA = 31, kKey8 = 9;
constexpr int kNum8 = 96, kKeyZ = 46;

// Crossings: 8, A, a macro typing "OK" and Enter, keypad 8; input 0 is Left
// Shift alone, input 1 a macro that types z when pressed and Z when released.
ConfigText PcPanel() {
  return Panel(false,
               {{{kKey8, {}}, {kKeyA, {}}},
                {Macro(1, {kShift, kKeyO, kBreak + kKeyO, kKeyK, kBreak + kKeyK, kBreak + kShift,
                           kEnter, kBreak + kEnter}),
                 {kNum8, {}}}},
               {kShift, {}}, Macro(2, {kKeyZ, kBreak + kKeyZ}, {kShift, kKeyZ}));
}

// Crossings 0x38, 0x41, 0x41, not used; input 0 sends ESC, input 1 nothing.
ConfigText Rs232Panel(bool make_break) {
  ConfigText config = Panel(true, {{{0x38, {}}, {0x41, {}}}, {{0x41, {}}, {kRs232NotUsed, {}}}},
                            {0x1B, {}}, {kRs232NotUsed, {}});
  if (!make_break) config.options.push_back({5, "MAKE ONLY"});
  return config;
}

std::string Byte(int value) { return std::string(1, static_cast<char>(value)); }

struct FeedCase {
  const char* name;
  ConfigText config;
  std::vector<std::string> symbols;
  bool flush;
  std::vector<std::string> lines;
};

TEST(WiringMatcher, ArrivalsNameThePositionsTheyCameFrom) {
  const std::string unexpected = ": unexpected, not sent by this configuration";
  const std::vector<FeedCase> cases = {
      {"a key", PcPanel(), {"a"}, false, {"ROW 00 x COL 01 (pins C, D): a"}},
      {"a key on two positions",
       PcPanel(),
       {"8"},
       false,
       {"8: ROW 00 x COL 00 (pins C, B) or ROW 01 x COL 01 (pins A, D), cannot tell which"}},
      {"a macro's keys in sequence",
       PcPanel(),
       {"O", "K", "\r"},
       false,
       {"ROW 01 x COL 00 (pins A, B): O K ENTER"}},
      {"a macro's start waits, then stands alone", PcPanel(), {"O"}, true, {"O" + unexpected}},
      {"a broken sequence", PcPanel(), {"O", "x"}, false, {"O" + unexpected, "x" + unexpected}},
      {"a macro's press and release lists",
       PcPanel(),
       {"z", "Z"},
       false,
       {"INP 01 (pin F): z", "INP 01 (pin F): Z released"}},
      {"an extended key", PcPanel(), {std::string{'\0', 'D'}}, false, {"F10" + unexpected}},
      {"an RS-232 code",
       Rs232Panel(true),
       {Byte(0x38)},
       false,
       {"ROW 00 x COL 00 (pins C, B): 0x38"}},
      {"an RS-232 release",
       Rs232Panel(true),
       {Byte(0xF0), Byte(0x1B)},
       false,
       {"INP 00 (pin E): 0x1B released"}},
      {"a release prefix left alone", Rs232Panel(true), {Byte(0xF0)}, true, {"0xF0" + unexpected}},
      {"release codes off",
       Rs232Panel(false),
       {Byte(0xF0), Byte(0x38)},
       false,
       {"0xF0" + unexpected, "ROW 00 x COL 00 (pins C, B): 0x38"}},
      {"an RS-232 code on two positions",
       Rs232Panel(true),
       {Byte(0x41)},
       false,
       {"0x41: ROW 00 x COL 01 (pins C, D) or ROW 01 x COL 00 (pins A, B), cannot tell which"}},
      {"an RS-232 code nobody sends", Rs232Panel(true), {Byte(0x00)}, false, {"0x00" + unexpected}},
      {"the release of a code nobody sends",
       Rs232Panel(true),
       {Byte(0x51), Byte(0xF0), Byte(0x51)},
       false,
       {"0x51" + unexpected, "0x51 released" + unexpected}},
  };
  for (const FeedCase& c : cases) {
    PressMatcher matcher(c.config);
    std::vector<std::string> lines;
    for (const std::string& symbol : c.symbols) {
      for (const Arrival& a : matcher.Feed(symbol)) lines.push_back(ArrivalLine(matcher, a));
    }
    if (c.flush) {
      for (const Arrival& a : matcher.Flush()) lines.push_back(ArrivalLine(matcher, a));
    }
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_FALSE(matcher.Pending()) << c.name;
  }
}

TEST(WiringMatcher, SummaryCountsTheUsedPositionsAndNamesTheRest) {
  PressMatcher matcher(PcPanel());
  for (const char* key : {"a", "a", "Q", "Q", "Q", "8", "z"}) matcher.Feed(key);
  EXPECT_EQ(SummaryText(matcher),
            "3 of 4 crossings and 1 of 1 inputs seen; not seen: ROW 01 x COL 00; unexpected: Q (3 "
            "times); cannot be tested here: INP 00 (LSHIFT); cannot tell apart: ROW 00 x COL 00 "
            "(8), ROW 01 x COL 01 (NUM 8)");
  EXPECT_FALSE(AllSeen(matcher));
  for (const char* key : {"O", "K", "\r"}) matcher.Feed(key);
  EXPECT_TRUE(AllSeen(matcher));
  EXPECT_FALSE(Passed(matcher)) << "Q came, which nothing sends";
  EXPECT_EQ(matcher.positions()[0].presses, 0);
  EXPECT_EQ(matcher.positions()[1].presses, 2);
  matcher.Clear();
  EXPECT_EQ(SummaryText(matcher).substr(0, 36), "0 of 4 crossings and 0 of 1 inputs s");
  EXPECT_TRUE(matcher.unexpected().empty());
  for (const char* key : {"a", "O", "K", "\r", "8", "z"}) matcher.Feed(key);
  EXPECT_TRUE(Passed(matcher));
}

// A stray code pressed and released is one code seen once; a release
// without its press still counts, and a second press counts again.
TEST(WiringMatcher, UnexpectedReleasesCountWithTheirPress) {
  PressMatcher matcher(Rs232Panel(true));
  for (int byte : {0x51, 0xF0, 0x51, 0xF0, 0x52, 0x51, 0x51, 0xF0, 0x51}) matcher.Feed(Byte(byte));
  EXPECT_EQ(SummaryText(matcher).substr(SummaryText(matcher).find("unexpected")),
            "unexpected: 0x51 (3 times), 0x52 (once)");
  ASSERT_EQ(matcher.unexpected().size(), 2u);
  EXPECT_EQ(matcher.unexpected()[0].releases, 2);
  EXPECT_EQ(matcher.unexpected()[1].releases, 1);
  PressMatcher pc(PcPanel());
  pc.Feed("Q");
  EXPECT_EQ(pc.unexpected()[0].releases, 0);
}

TEST(WiringMatcher, JsonSummaryHoldsTheCountsAndEachPosition) {
  PressMatcher matcher(Rs232Panel(true));
  matcher.Feed(Byte(0x38));
  matcher.Feed(Byte(0xF0));
  matcher.Feed(Byte(0x38));
  matcher.Feed(Byte(0x51));
  matcher.Feed(Byte(0xF0));
  matcher.Feed(Byte(0x51));
  const std::string json = SummaryJson(matcher);
  for (const char* part :
       {R"("codes":"RS-232")", R"("crossings":{"seen":1,"total":3})",
        R"("inputs":{"seen":0,"total":1})",
        R"("not_seen":["ROW 00 x COL 01","ROW 01 x COL 00","INP 00"])",
        R"("unexpected":[{"count":1,"releases":1,"what":"0x51"}])", R"("complete":false)",
        R"("passed":false)",
        R"({"pins":"C, B","position":"ROW 00 x COL 00","presses":1,"releases":1,)"})
    EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
}

TEST(WiringKeys, KeystrokesOfKeysWithModifiers) {
  struct Case {
    int key;
    HeldModifiers held;
    std::string keystroke;
  };
  const std::vector<Case> cases = {
      {kKeyA, {}, "a"},
      {kKeyA, {.shift = true}, "A"},
      {kKeyA, {.ctrl = true}, "\x01"},
      {kKeyA, {.alt = true}, ""},
      {kKey8, {.shift = true}, "*"},
      {kNum8, {}, "8"},
      {16, {.shift = true}, std::string{'\0', 15}},
      {83, {.shift = true}, std::string{'\0', 'H'}},
      {121, {}, std::string{'\0', 'D'}},
      {112, {.ctrl = true}, std::string{'\0', 94}},
      {kShift, {}, ""},
      {30, {}, ""},
      {14, {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TypedKeystroke(c.key, c.held), c.keystroke) << c.key;
  const std::vector<std::pair<std::string, std::string>> names = {
      {"q", "q"},
      {"\x1b", "ESC"},
      {"\r", "ENTER"},
      {" ", "SPACE"},
      {"\x03", "CTRL-C"},
      {std::string{'\0', 'H'}, "UP"},
      {"\x8e", "0x8E"},
      {std::string{'\0', 93}, "SHIFT-F10"},
      {std::string{'\0', 1}, "SCAN 0x01"},
  };
  for (const auto& [keystroke, name] : names) EXPECT_EQ(KeystrokeName(keystroke), name);
}

}  // namespace
}  // namespace qt77
