// The key position table and the two label routines.
#include "model/key_labels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qt77 {
namespace {

// The key numbers the 101 keys carry, as ranges.
std::set<int> AssignedKeyNumbers() {
  // Both ends of a range belong to it, and the ranges add up to 101 numbers. The gaps, such as 14,
  // 42 and 45, are numbers that no key carries.
  const std::vector<std::pair<int, int>> ranges = {
      {1, 13},  {15, 41}, {43, 44}, {46, 55},  {57, 58},   {60, 62},   {64, 64},  {75, 76},
      {79, 81}, {83, 86}, {89, 93}, {95, 106}, {108, 108}, {110, 110}, {112, 126}};
  std::set<int> numbers;
  for (auto [first, last] : ranges) {
    for (int n = first; n <= last; ++n) numbers.insert(n);
  }
  return numbers;
}

TEST(KeyPositionTable, HoldsEveryKeyOnceInPictureOrder) {
  std::set<int> numbers;
  int row = 1, position = 0;
  // The loop variable must stay a reference: the lookups below are compared by address, and a copy
  // would have another one.
  for (const KeyPosition& key : kKeyPositions) {
    // A new row begins, so the row just left must have had its full length. The row counter moves
    // by one only, so a skipped row fails the next check.
    if (key.picture_row != row) {
      EXPECT_EQ(position, PictureRowLength(row)) << "row " << row;
      ++row, position = 0;
    }
    EXPECT_EQ(key.picture_row, row);
    EXPECT_EQ(key.position, ++position);
    EXPECT_TRUE(numbers.insert(key.key_number).second) << key.key_number;
    EXPECT_EQ(&KeyAt(key.picture_row, key.position), &key);
    EXPECT_EQ(FindKey(key.key_number), &key);
  }
  // No row change follows the last key, so the length of the last row is checked here.
  EXPECT_EQ(row, 6);
  EXPECT_EQ(position, 11);
  EXPECT_EQ(numbers, AssignedKeyNumbers());
}

TEST(KeyPositionTable, LegendsStandApartInsideThePicture) {
  for (int row = 1; row <= kPictureRows; ++row) {
    int free_from = 1;  // the first column a legend may use
    for (int p = 1; p <= PictureRowLength(row); ++p) {
      const KeyPosition& key = KeyAt(row, p);
      // Strictly greater, so a blank column stays before each legend. One of three characters at
      // column 2 sets free_from to 5, and the next may start at 6 at the earliest.
      EXPECT_GT(key.legend_column, free_from) << key.legend << " touches the key before it";
      free_from = key.legend_column + static_cast<int>(key.legend.size());
      EXPECT_LE(free_from - 1, kPictureWidth) << key.legend;
      EXPECT_EQ(key.top.size(), 5u) << key.legend;
      EXPECT_EQ(key.bottom.size(), 5u) << key.legend;
    }
  }
}

TEST(KeyPositionTable, LookupsOutsideThePicture) {
  EXPECT_EQ(PictureRowLength(0), 0);
  EXPECT_EQ(PictureRowLength(7), 0);
  EXPECT_EQ(KeyAt(1, 1).key_number, 110);
  EXPECT_EQ(KeyAt(6, 11).key_number, 108);
  // KeyAt clamps the row first and then the position within it, so (3, 20) gives the last key of
  // row 3. FindKey instead returns null for a number no key has.
  EXPECT_EQ(KeyAt(0, 0).key_number, 110) << "outside the picture: the nearest key";
  EXPECT_EQ(KeyAt(7, 30).key_number, 108);
  EXPECT_EQ(KeyAt(3, 20).key_number, 101);
  EXPECT_EQ(FindKey(0), nullptr);
  EXPECT_EQ(FindKey(14), nullptr);
  EXPECT_EQ(FindKey(127), nullptr);
}

struct LabelCase {
  int code;
  const char* top;
  const char* bottom;
};

TEST(KeyLabel, GivesKeyMacroAndNotUsedLabels) {
  // Macro codes start at 128 and are shown less 127, so 271 reads 144. Both 127 and -1 lie outside
  // keys and macros. The bytes 0x1B and 0x18 are arrows in code page 437.
  const std::vector<LabelCase> cases = {
      {0, " not ", " used"},     {127, " not ", " used"},   {14, " not ", " used"},
      {42, " not ", " used"},    {63, " not ", " used"},    {111, " not ", " used"},
      {-1, " not ", " used"},    {128, "Macro", " 1   "},   {271, "Macro", " 144 "},
      {137, "Macro", " 10  "},   {16, "     ", " TAB "},    {30, "CAPS ", "LOCK "},
      {79, "     ", "  \x1b  "}, {83, "     ", "  \x18  "}, {1, "  ~  ", "  `  "},
      {29, "  |  ", "  \\  "},   {41, "  \"  ", "  '  "},   {110, "     ", " ESC "},
      {126, "     ", "PAUSE"},   {108, "(NUM)", "ENTER"},
  };
  for (const LabelCase& c : cases) {
    const LabelLines label = KeyLabel(c.code);
    EXPECT_EQ(label.top, c.top) << c.code;
    EXPECT_EQ(label.bottom, c.bottom) << c.code;
  }
}

TEST(CodeLabel, GivesDecimalOverHexOrNotUsed) {
  // The decimal number is right-aligned in three columns with a blank on each side, over two hex
  // digits and an H. Only 240 is not used here; its neighbours 239 and 241 get ordinary labels.
  const std::vector<LabelCase> cases = {
      {240, " not ", " used"}, {0, "   0 ", " 00H "},   {5, "   5 ", " 05H "},
      {10, "  10 ", " 0AH "},  {65, "  65 ", " 41H "},  {200, " 200 ", " C8H "},
      {255, " 255 ", " FFH "}, {239, " 239 ", " EFH "}, {241, " 241 ", " F1H "},
  };
  for (const LabelCase& c : cases) {
    const LabelLines label = CodeLabel(c.code);
    EXPECT_EQ(label.top, c.top) << c.code;
    EXPECT_EQ(label.bottom, c.bottom) << c.code;
  }
}

TEST(Labels, EveryLineIsFiveCharactersWhateverTheCode) {
  // Strides of 997 cover the far codes and single steps the near ones. From -40000 the strides
  // reach -1117 and then -120, from where each code up to 1100 is tried.
  for (int code = -40000; code <= 40000; code += code > -300 && code < 1100 ? 1 : 997) {
    for (const LabelLines& label : {KeyLabel(code), CodeLabel(code)}) {
      // ASSERT rather than EXPECT, so that a broken label stops the test at its first code instead
      // of reporting thousands.
      ASSERT_EQ(label.top.size(), 5u) << code;
      ASSERT_EQ(label.bottom.size(), 5u) << code;
    }
  }
}

}  // namespace
}  // namespace qt77
