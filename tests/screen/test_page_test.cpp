// The wiring test page over a scripted terminal: the window over a matrix
// taller than the screen follows the presses and a line names what it
// leaves out, shared keys are marked as one of several, keys a terminal
// cannot show are n/a, and F9 and F10 take over from r and q when the
// configuration sends those.
#include "tui/wiring/test_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session_fixture.h"

namespace qt77::test {
namespace {

const std::string kF9{'\0', 'C'}, kF10{'\0', 'D'};

std::vector<int> Pins(std::string_view letters) {
  std::vector<int> pins;
  for (const char letter : letters) pins.push_back(PinCodeOfLetter(letter));
  return pins;
}

// Ten rows on A..J, two columns on K and L, twelve inputs on M..X. Crossings:
// A, keypad 8, 8, R, and Z at the last row's second column; input 11 is Left
// Shift; everything else sends nothing.
ConfigText TallMatrix() {
  ConfigText config;
  config.rows = Pins("ABCDEFGHIJ");
  config.columns = Pins("KL");
  config.inputs = Pins("MNOPQRSTUVWX");
  config.matrix.assign(10, std::vector<CodeText>(2));
  config.matrix[0][0].code = 31;
  config.matrix[0][1].code = 96;
  config.matrix[1][0].code = 9;
  config.matrix[2][0].code = 20;
  config.matrix[9][1].code = 46;
  config.input_codes.assign(12, CodeText{});
  config.input_codes[11].code = 44;
  return config;
}

// Twelve rows on A..L by twelve columns on M..X, no inputs: Z at the last
// crossing, A at ROW 05 x COL 02.
ConfigText WideMatrix() {
  ConfigText config;
  config.rows = Pins("ABCDEFGHIJKL");
  config.columns = Pins("MNOPQRSTUVWX");
  config.matrix.assign(12, std::vector<CodeText>(12));
  config.matrix[11][11].code = 46;
  config.matrix[5][2].code = 31;
  return config;
}

// Two rows on A and B, two columns on C and D, and `count` inputs from E on:
// Z at ROW 00 x COL 00, A at the last input.
ConfigText ManyInputs(int count) {
  ConfigText config;
  config.rows = Pins("AB");
  config.columns = Pins("CD");
  config.inputs =
      Pins(std::string_view("EFGHIJKLMNOPQRSTUVWX").substr(0, static_cast<size_t>(count)));
  config.matrix.assign(2, std::vector<CodeText>(2));
  config.matrix[0][0].code = 46;
  config.input_codes.assign(static_cast<size_t>(count), CodeText{});
  if (count > 0) config.input_codes.back().code = 31;
  return config;
}

struct PageFixture : SessionFixture {
  explicit PageFixture(const ConfigText& config = TallMatrix()) : matcher(config) {}
  PressMatcher matcher;
  TestOutcome Run(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) terminal.Press(key);
    return RunTestPage(session, matcher, "");
  }
  int Background(int row, int column) const { return session.screen.At(row, column).bg; }
};

constexpr int kGreen = 2, kBrown = 6, kBlack = 0;

TEST(TestPage, TheWindowFollowsThePressesAndMarksWhatWasSeen) {
  PageFixture f;
  const TestOutcome outcome = f.Run({"8", "a", "z", kF10});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(outcome.error.empty());
  EXPECT_TRUE(outcome.ran);
  EXPECT_EQ(f.Text(5, 3, 57), "F10 ends, F9 clears: the panel itself sends q, r or Esc");
  EXPECT_EQ(f.Text(11, 3, 12), "ROW 03 (D)");
  EXPECT_EQ(f.Text(17, 3, 12), "ROW 09 (J)");
  EXPECT_EQ(f.Text(9, 14, 27), "COL 00  COL 01");
  EXPECT_EQ(f.Text(10, 14, 27), "  (K)     (L) ");
  EXPECT_EQ(f.Text(17, 22, 28), "Z     1");
  EXPECT_EQ(f.Background(17, 22), kGreen);
  EXPECT_EQ(f.Text(21, 60, 77), "INP 11 (X) n/a    ");
  EXPECT_EQ(f.Text(23, 3, 41), "LAST: ROW 09 x COL 01 (pins J, L): z   ");
  EXPECT_EQ(f.Text(3, 62, 78), " CROSSINGS   4/5 ");
  EXPECT_EQ(f.Text(4, 62, 78), " INPUTS      0/0 ");
}

TEST(TestPage, SharedKeysAreMarkedAsOneOfSeveralAndF9ClearsTheMarks) {
  PageFixture f;
  f.Run({"8", kF10});
  EXPECT_EQ(f.Background(11, 22), kBrown);  // ROW 00 x COL 01: keypad 8
  EXPECT_EQ(f.Background(12, 14), kBrown);  // ROW 01 x COL 00: 8
  EXPECT_EQ(f.Background(11, 14), kBlack);
  EXPECT_EQ(f.Text(24, 3, 66), "These positions send the same: each is marked as one of several.");
  PageFixture g;
  g.Run({"8", kF9, "a", "q", kF10});
  EXPECT_EQ(g.Background(12, 14), kBlack);
  EXPECT_EQ(g.Background(11, 14), kGreen);
  EXPECT_EQ(g.Text(3, 62, 78), " CROSSINGS   1/5 ");
  EXPECT_EQ(g.Text(5, 62, 78), " UNEXPECTED    1 ");
  EXPECT_EQ(g.matcher.unexpected().front().what, "q");
}

// Ctrl-L shows the page anew and counts as no press, unless a position of
// the panel sends it.
TEST(TestPage, CtrlLRepaintsUnlessThePanelSendsIt) {
  PageFixture f;
  f.Run({"a", kCtrlLKey, kF10});
  EXPECT_EQ(f.terminal.repaints(), 1);
  EXPECT_EQ(f.Text(3, 62, 78), " CROSSINGS   1/5 ");
  EXPECT_EQ(f.Text(5, 62, 78), " UNEXPECTED    0 ");
  ConfigText sends = WideMatrix();
  sends.matrix[0][0].macro = MacroText{1, {58, 39}, {39, 58}};  // Left Ctrl and L
  PageFixture g(sends);
  g.Run({kCtrlLKey, "q"});
  EXPECT_EQ(g.terminal.repaints(), 0);
}

// The page after `keys` and the end key.
struct PageAfter {
  PageAfter(const ConfigText& config, std::vector<std::string> keys) : f(config) {
    keys.push_back(UsesFunctionKeyControls(f.matcher) ? kF10 : "q");
    f.Run(keys);
  }
  PageFixture f;
};

TEST(TestPage, TheLineUnderTheWindowNamesWhatIsOutOfView) {
  struct Case {
    ConfigText config;
    std::vector<std::string> keys;
    std::string line;
  };
  const std::string until = "Out of view until pressed: ";
  const std::vector<Case> cases = {
      {WideMatrix(), {}, until + "row 11, columns 08-11"},
      {WideMatrix(), {"z"}, until + "row 00, columns 00-03"},
      {WideMatrix(), {"z", "a"}, until + "row 00, columns 00-01 and 10-11"},
      {TallMatrix(), {}, until + "rows 07-09"},
      {TallMatrix(), {"z"}, until + "rows 00-02"},
      {TallMatrix(), {"z", "a"}, until + "rows 07-09"},
      {ManyInputs(20), {}, until + "inputs 12-19"},
      {ManyInputs(20), {"a"}, until + "inputs 00-07"},
      {ManyInputs(20), {"a", "z"}, until + "inputs 00-07"},
      {ManyInputs(12), {"a"}, ""},
  };
  for (const Case& c : cases) {
    const PageAfter page(c.config, c.keys);
    std::string line = c.line;
    line.resize(76, ' ');
    EXPECT_EQ(page.f.Text(22, 3, 78), line) << c.keys.size() << " keys, expected " << c.line;
  }
}

TEST(TestPage, WithoutInputsATallMatrixTakesTheInputsRows) {
  struct Shown {
    int row, column;
    std::string text;
  };
  struct Case {
    ConfigText config;
    std::vector<std::string> keys;
    std::vector<Shown> texts;
  };
  const std::vector<Case> cases = {
      {WideMatrix(), {}, {{18, 3, "ROW 07 (H)"}, {21, 3, "ROW 10 (K)"}}},
      {WideMatrix(),
       {"z"},
       {{11, 3, "ROW 01 (B)"},
        {9, 70, "COL 11"},
        {21, 3, "ROW 11 (L)"},
        {21, 70, "Z     1"},
        {23, 3, "LAST: ROW 11 x COL 11 (pins L, X): z   "}}},
      // With a few rows the inputs' place stays theirs.
      {ManyInputs(0), {}, {{18, 3, "NO INPUTS"}, {19, 3, std::string(18, ' ')}}},
  };
  for (const Case& c : cases) {
    const PageAfter page(c.config, c.keys);
    for (const Shown& shown : c.texts) {
      EXPECT_EQ(page.f.Text(shown.row, shown.column,
                            shown.column + static_cast<int>(shown.text.size()) - 1),
                shown.text)
          << c.keys.size() << " keys";
    }
  }
  EXPECT_EQ(PageAfter(WideMatrix(), {"z"}).f.Background(21, 70), kGreen);
}

}  // namespace
}  // namespace qt77::test
