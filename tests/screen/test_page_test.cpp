// The wiring test page over a scripted terminal: the window over a matrix
// taller than the screen follows the presses, shared keys are marked as one
// of several, keys a terminal cannot show are n/a, and F9 and F10 take over
// from r and q when the configuration sends those.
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

struct PageFixture : SessionFixture {
  PressMatcher matcher{TallMatrix()};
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
  EXPECT_EQ(g.matcher.unexpected().front().first, "q");
}

}  // namespace
}  // namespace qt77::test
