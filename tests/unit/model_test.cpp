// The configuration model's reset, indices, markers and pin letters.
#include "model/model.h"

#include <gtest/gtest.h>

namespace qt77 {
namespace {

// Checks the model as arrays that the tests may write directly: working holds the sizes, pins and
// settings, codes holds key numbers or macro markers, and macros holds the lists behind the
// markers. The index functions read the row and column counts at each call, so changing a count
// changes their results at once. ResetImage prepares working, and ResetCodeTable must follow the
// settings, because they decide which code means not used.
TEST(Model, ResetGivesTwentyFourInputsOnPinsAToXAndDefaultOptions) {
  ConfigModel m;
  m.codes[5] = 7;
  ResetImage(m);
  EXPECT_EQ(m.RowCount(), 0);
  EXPECT_EQ(m.ColumnCount(), 0);
  EXPECT_EQ(DiscreteInputCount(m), 24);
  for (int s = 0; s < 24; ++s) {
    EXPECT_EQ(PinLetter(m.working[kPinAssignment + s]), 'A' + s);
    EXPECT_EQ(m.working[s], m.working[kPinAssignment + s]);
  }
  EXPECT_EQ(m.working[504], 43);
  EXPECT_EQ(m.working[505], 13);
  EXPECT_EQ(m.working[506], 160);
  EXPECT_EQ(m.working[507], 16);
  EXPECT_EQ(m.working[510], 0);
  EXPECT_FALSE(UsesRs232Codes(m));
  EXPECT_EQ(m.codes[5], 7) << "the reset leaves the code table alone";
}

TEST(Model, PositionIndicesFollowTheCurrentSize) {
  ConfigModel m;
  ResetImage(m);
  m.working[kRowCount] = 3;
  m.working[kColumnCount] = 4;
  // Matrix positions run row by row: 2 * 4 + 1 = 9. The discrete inputs follow the 3 * 4 = 12
  // matrix positions, and 24 - 3 - 4 = 17 of them remain, so the last has index 12 + 16 = 28.
  EXPECT_EQ(PositionIndex(m, 2, 1), 9);
  EXPECT_EQ(InputPositionIndex(m, 0), 12);
  EXPECT_EQ(InputPositionIndex(m, DiscreteInputCount(m) - 1), 28);
  m.working[kColumnCount] = 3;
  EXPECT_EQ(InputPositionIndex(m, 0), 9);
  EXPECT_EQ(PositionIndex(m, 1, 2), 5);
  m.working[kRowCount] = 12;
  m.working[kColumnCount] = 12;
  EXPECT_EQ(PositionIndex(m, 0, 0), 0);
  EXPECT_EQ(PositionIndex(m, 11, 11), 143);
  // Twelve rows and twelve columns use up all 24 inputs.
  EXPECT_EQ(DiscreteInputCount(m), 0);
}

TEST(Model, NotUsedCodeAndResetFollowTheSwitchesOutput) {
  ConfigModel m;
  ResetImage(m);
  EXPECT_EQ(NotUsedCode(m), 0);
  m.working[kRoutingSettings] |= kRs232CodesBit;
  EXPECT_EQ(NotUsedCode(m), 240);
  m.codes[512] = 9;
  ResetCodeTable(m);
  EXPECT_EQ(m.codes[0], 240);
  // The fill with 240 ends at index 478; the entries at 479 and 512 keep their values.
  EXPECT_EQ(m.codes[478], 240);
  EXPECT_EQ(m.codes[479], 0);
  EXPECT_EQ(m.codes[512], 9);
}

TEST(Model, UpdateMacroMarker) {
  ConfigModel m;
  // A marker is 128 plus the position, so position 3 has 131 and position 4 has 132.
  m.codes[3] = 131;
  UpdateMacroMarker(m, 3);
  EXPECT_EQ(m.codes[3], 0) << "a marker without a macro becomes not used";
  m.codes[3] = 42;
  UpdateMacroMarker(m, 3);
  EXPECT_EQ(m.codes[3], 42) << "a key number stays";
  // A break list alone makes a macro, and its marker then replaces the key number 42.
  m.macros[3][kBreakBase] = 5;
  UpdateMacroMarker(m, 3);
  EXPECT_EQ(m.codes[3], 131);
  m.macros[4][0] = 30;
  UpdateMacroMarker(m, 4);
  EXPECT_EQ(m.codes[4], 132) << "a make list alone is a macro too";
}

TEST(Model, PinLettersBothWays) {
  const std::pair<int, char> cases[] = {{69, 'A'}, {16, 'X'},  {70, 'D'}, {0, '-'},
                                        {1, '-'},  {200, '-'}, {255, '-'}};
  for (auto [code, letter] : cases) EXPECT_EQ(PinLetter(code), letter) << code;
  // Lower case is accepted on the way back, and letters past X give -1.
  EXPECT_EQ(PinCodeOfLetter('b'), 68);
  EXPECT_EQ(PinCodeOfLetter('X'), 16);
  EXPECT_EQ(PinCodeOfLetter('Y'), -1);
  EXPECT_EQ(PinCodeOfLetter('7'), -1);
}

}  // namespace
}  // namespace qt77
