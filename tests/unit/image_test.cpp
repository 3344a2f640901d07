// The image codec: device order, macro packing and its limits, the decoder's
// checks and its handling of malformed macro areas, and encode/decode round
// trips over random configurations.
#include "model/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace qt77 {
namespace {

// Rows, columns and the pin letter of every signal slot ('-' for no pin).
void SetLayout(ConfigModel& m, int rows, int columns, const std::string& letters) {
  // A failed ASSERT leaves this helper alone; the calling test carries on. The letters run through
  // the row slots first, then the columns, then the inputs.
  ASSERT_EQ(letters.size(), 24u);
  m.working[kRowCount] = static_cast<int16_t>(rows);
  m.working[kColumnCount] = static_cast<int16_t>(columns);
  for (int s = 0; s < 24; ++s) {
    const int code = PinCodeOfLetter(letters[s]);
    // PinCodeOfLetter gives a negative value for '-', which is stored as 0, the cell value for no
    // pin.
    m.working[kPinAssignment + s] = static_cast<int16_t>(code < 0 ? 0 : code);
  }
}

// Base 0 is the make list and base 16 the break list. All 16 slots are written, so a short list
// leaves nothing of a longer one behind; steps beyond the sixteenth are ignored.
void SetList(ConfigModel& m, int position, int base, const std::vector<int>& steps) {
  for (int i = 0; i < 16; ++i) {
    m.macros[position][base + i] =
        static_cast<int16_t>(i < static_cast<int>(steps.size()) ? steps[i] : 0);
  }
}

// A list ends at its first 0 or after 16 steps, since a full list has no terminator.
std::vector<int> List(const ConfigModel& m, int position, int base) {
  std::vector<int> steps;
  for (int i = base; i < base + 16 && m.macros[position][i] != 0; ++i) {
    steps.push_back(m.macros[position][i]);
  }
  return steps;
}

// The last cell is included in the result.
std::vector<int> Cells(const ConfigModel& m, int first, int last) {
  return std::vector<int>(m.working.begin() + first, m.working.begin() + last + 1);
}

void ReceiveWorkingImage(ConfigModel& m) { m.received = WorkingBytes(m); }

void ExpectAllCellsAreBytes(const ConfigModel& m) {
  for (int a = 0; a < kImageSize; ++a) {
    ASSERT_GE(m.working[a], 0) << "cell " << a;
    ASSERT_LE(m.working[a], 255) << "cell " << a;
  }
}

class ImageCodec : public ::testing::Test {
 protected:
  ImageCodec() { ResetImage(m); }
  ConfigModel m;
};

TEST_F(ImageCodec, StartUpModelPutsInputKIntoCellK) {
  for (int p = 0; p < 24; ++p) m.codes[p] = static_cast<int16_t>(p + 1);
  // EncodeImage returns true when macro steps were lost for want of room, so false here means that
  // everything was stored.
  EXPECT_FALSE(EncodeImage(m));
  for (int k = 0; k < 24; ++k) EXPECT_EQ(m.working[k], k + 1);
  for (int a = 24; a <= 479; ++a) ASSERT_EQ(m.working[a], 0) << "cell " << a;
}

TEST_F(ImageCodec, CrossingsAndInputsAreRankedByPinLetter) {
  // Rows on C and A, columns on B and D, the 20 inputs on X down to E.
  SetLayout(m, 2, 2, "CABDXWVUTSRQPONMLKJIHGFE");
  for (int p = 0; p < 24; ++p) m.codes[p] = static_cast<int16_t>(p + 1);
  // A crossing's cell is the row's rank times the column count plus the column's rank. Row 0 is on
  // C, behind A, so it ranks 1, and column 0 on B ranks 0: 1 * 2 + 0 = 2.
  EXPECT_EQ(CrossingCell(m, 0, 0), 2);
  EXPECT_EQ(CrossingCell(m, 0, 1), 3);
  EXPECT_EQ(CrossingCell(m, 1, 0), 0);
  EXPECT_EQ(CrossingCell(m, 1, 1), 1);
  EXPECT_FALSE(EncodeImage(m));
  EXPECT_EQ(Cells(m, 0, 3), (std::vector<int>{3, 4, 1, 2}));
  // The inputs follow the four crossings. Input 0 is on X, the last letter, so its code 5 lands in
  // cell 4 + 19 = 23, and input 19 on E takes cell 4.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(m.working[4 + 19 - k], 5 + k) << "input " << k;
}

TEST_F(ImageCodec, SignalsOnTheSameLetterShareARank) {
  // Rows on B, A and B again, the column on C, the inputs on D..W.
  SetLayout(m, 3, 1, "BABCDEFGHIJKLMNOPQRSTUVW");
  EXPECT_EQ(CrossingCell(m, 0, 0), 1);
  EXPECT_EQ(CrossingCell(m, 1, 0), 0);
  EXPECT_EQ(CrossingCell(m, 2, 0), 1);
  EXPECT_EQ(InputCell(m, 0), 3);
  EXPECT_EQ(InputCell(m, 19), 22);
}

TEST_F(ImageCodec, OneRowLeavesTheCellsFromTwentyThreeAlone) {
  SetLayout(m, 1, 1, "ABCDEFGHIJKLMNOPQRSTUVWX");
  // One crossing and 22 inputs fill cells 0 to 22. The filler 99 is not a macro marker, so the
  // encoder has no reason to clear it further up.
  std::fill(m.working.begin(), m.working.begin() + 144, 99);
  EXPECT_FALSE(EncodeImage(m));
  for (int a = 0; a < 23; ++a) EXPECT_EQ(m.working[a], 0);
  for (int a = 23; a < 144; ++a) ASSERT_EQ(m.working[a], 99) << "cell " << a;
}

TEST_F(ImageCodec, SignalsWithoutAPinUseCell479) {
  // Row 0 has no pin, row 1 is on A: row 1 ranks 1 and fills cells 3..5.
  SetLayout(m, 2, 3, "-ABCDEFGHIJKLMNOPQRSTUVW");
  std::fill(m.working.begin(), m.working.begin() + 144, 99);
  for (int p = 0; p < 6; ++p) m.codes[p] = static_cast<int16_t>(10 + p);
  EXPECT_EQ(CrossingCell(m, 0, 2), kNoPinCell);
  EXPECT_FALSE(EncodeImage(m));
  EXPECT_EQ(Cells(m, 0, 5), (std::vector<int>{99, 99, 99, 13, 14, 15}));
  EXPECT_EQ(m.working[479], 0) << "zeroed with the macro area";

  ReceiveWorkingImage(m);
  // The codes 10 to 12 of row 0 were lost when the macro area was zeroed. A planted value shows
  // that decoding still looks in cell 479 for them.
  m.received[479] = 77;
  ASSERT_TRUE(DecodeImage(m));
  for (int p = 0; p < 3; ++p) EXPECT_EQ(m.codes[p], 77) << "row 0 reads cell 479";
  for (int p = 3; p < 6; ++p) EXPECT_EQ(m.codes[p], 10 + p);
}

TEST_F(ImageCodec, OneMacroIsPackedAfterItsLengths) {
  m.codes[0] = 128;
  SetList(m, 0, 0, {5, 520, 133});
  EXPECT_FALSE(EncodeImage(m));
  // Macros are numbered from 129 in the image, whatever their position; the code 128 in the model
  // is the marker base plus position 0.
  EXPECT_EQ(m.working[0], 129);
  // The length counts bytes, not steps: the delay 520 becomes 127 and 20, so three steps take 4
  // bytes. The last 0 is the length of the empty break list.
  EXPECT_EQ(Cells(m, 144, 149), (std::vector<int>{4, 5, 127, 20, 133, 0}));
  for (int a = 150; a <= 479; ++a) ASSERT_EQ(m.working[a], 0) << "cell " << a;

  ReceiveWorkingImage(m);
  // Emptying the list first proves that the steps come from the received bytes and not from the
  // model.
  SetList(m, 0, 0, {});
  ASSERT_TRUE(DecodeImage(m));
  EXPECT_EQ(m.codes[0], 128);
  EXPECT_EQ(List(m, 0, 0), (std::vector<int>{5, 520, 133}));
  EXPECT_TRUE(List(m, 0, 16).empty());
}

TEST_F(ImageCodec, LongestDelaysAreStoredAsZeroAndReadBackAs756) {
  for (int delay : {256 + 500, 500}) {
    m.codes[0] = 128;
    SetList(m, 0, 0, {});
    SetList(m, 0, 16, {delay});
    EncodeImage(m);
    // 756 is 256 ticks, which does not fit a byte and is stored as 0, just like the bare base 500.
    // The two are the same in the image, so decoding can give back just one of them.
    EXPECT_EQ(Cells(m, 144, 147), (std::vector<int>{0, 2, 127, 0})) << delay;
    ReceiveWorkingImage(m);
    ASSERT_TRUE(DecodeImage(m));
    EXPECT_EQ(List(m, 0, 16), std::vector<int>{756}) << delay;
  }
}

TEST_F(ImageCodec, FullListsOfSixteenSteps) {
  std::vector<int> make(16), brk(16);
  for (int i = 0; i < 16; ++i) {
    make[i] = i + 1;
    brk[i] = 129 + i;
  }
  m.codes[3] = 131;
  SetList(m, 3, 0, make);
  SetList(m, 3, 16, brk);
  EXPECT_FALSE(EncodeImage(m));
  EXPECT_EQ(m.working[144], 16);
  // The make length is in 144 and its 16 steps in 145 to 160, which puts the break length in 161.
  EXPECT_EQ(m.working[161], 16);
  ReceiveWorkingImage(m);
  SetList(m, 3, 0, {});
  SetList(m, 3, 16, {});
  ASSERT_TRUE(DecodeImage(m));
  EXPECT_EQ(List(m, 3, 0), make);
  EXPECT_EQ(List(m, 3, 16), brk);
}

TEST_F(ImageCodec, Rs232CodesAreStoredAsTheyAreAndNothingIsRenumbered) {
  m.working[kRoutingSettings] |= kRs232CodesBit;
  m.codes[0] = 200;
  m.codes[1] = 129;
  m.codes[2] = 240;
  SetList(m, 1, 0, {5});
  EXPECT_FALSE(EncodeImage(m));
  // With the RS-232 bit set, 129 is an ordinary code even though position 1 has a list, so it gets
  // no number and no block.
  EXPECT_EQ(Cells(m, 0, 2), (std::vector<int>{200, 129, 240}));
  for (int a = 144; a <= 479; ++a) ASSERT_EQ(m.working[a], 0) << "cell " << a;

  ReceiveWorkingImage(m);
  m.received[144] = 1;  // would be a make length in PC keycode mode
  m.received[145] = 9;
  ASSERT_TRUE(DecodeImage(m));
  EXPECT_EQ(m.codes[1], 129);
  // Decoding in this mode leaves the model's lists as they were: the 5 set above survives and the
  // planted 9 is not read.
  EXPECT_EQ(List(m, 1, 0), std::vector<int>{5});
}

TEST_F(ImageCodec, Rs232CodeOutsideAByteIsStoredAsNotUsed) {
  // A marker left from PC keycode mode must not reach the image as 271.
  m.working[kRoutingSettings] |= kRs232CodesBit;
  // 271 is 128 + 143, the marker of the last position. Cut down to a byte it would become 15, a
  // different code.
  m.codes[5] = 271;
  EncodeImage(m);
  EXPECT_EQ(m.working[5], 240);
}

struct CountCase {
  int rows, columns;
  bool accepted;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.rows << "x" << c.columns; }

class ImageCounts : public ::testing::TestWithParam<CountCase> {};

// Each count and the sum have limits of their own: 24 and 0 add up to an allowed 24 but are
// refused for the single count. A refused image must leave cells, codes and lists untouched, so
// the counts have to be checked before anything is written.
TEST_P(ImageCounts, CountsAboveTwentyThreeOrSummingAboveTwentyFourAreRefused) {
  ConfigModel m;
  ResetImage(m);
  m.codes[0] = 42;
  m.macros[0][0] = 7;
  // A filler of 3 makes an accepted image visible in cell 100 and would equally show a refused one
  // that was copied too early.
  for (int a = 0; a < kImageSize; ++a) m.received[a] = 3;
  m.received[kRowCount] = static_cast<uint8_t>(GetParam().rows);
  m.received[kColumnCount] = static_cast<uint8_t>(GetParam().columns);
  const ConfigModel before = m;
  EXPECT_EQ(DecodeImage(m), GetParam().accepted);
  if (GetParam().accepted) {
    EXPECT_EQ(m.working[100], 3);
    EXPECT_EQ(m.RowCount(), GetParam().rows);
  } else {
    EXPECT_EQ(m.working, before.working);
    EXPECT_EQ(m.codes, before.codes);
    EXPECT_EQ(m.macros, before.macros);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ImageCounts,
                         ::testing::Values(CountCase{24, 0, false}, CountCase{0, 24, false},
                                           CountCase{255, 0, false}, CountCase{23, 1, true},
                                           CountCase{1, 23, true}, CountCase{12, 12, true},
                                           CountCase{12, 13, false}, CountCase{23, 2, false},
                                           CountCase{0, 0, true}),
                         test::CaseName());

// Every cell of a 12 by 12 matrix carries a macro with full lists.
class ImageOverflow : public ImageCodec {
 protected:
  void FillMacros(const std::vector<int>& make, const std::vector<int>& brk) {
    // 12 by 12 uses up all 24 signals, so the 144 positions are all crossings and no inputs are
    // left.
    SetLayout(m, 12, 12, "ABCDEFGHIJKLMNOPQRSTUVWX");
    for (int p = 0; p < 144; ++p) {
      m.codes[p] = static_cast<int16_t>(128 + p);
      SetList(m, p, 0, make);
      SetList(m, p, 16, brk);
    }
  }
  std::vector<int> Repeat(int step, int count) { return std::vector<int>(count, step); }
  // Walks the blocks of the numbered cells; returns the cell after the last.
  int WalkBlocks() {
    int cell = 144;
    for (int a = 0; a < 144; ++a) {
      // Blocks carry no cell number. They lie in the order of the marked cells, so one wrong
      // length would throw off the rest of the walk.
      if (!IsMacroMarker(m.working[a])) continue;
      cell += 1 + m.working[cell];
      cell += 1 + m.working[cell];
    }
    return cell;
  }
  std::array<int16_t, 24> Pins() const {
    std::array<int16_t, 24> pins{};
    // The pin cells come straight after the macro area at 480, where an encoder running over its
    // end would do damage first.
    std::copy(m.working.begin() + 480, m.working.begin() + 504, pins.begin());
    return pins;
  }
};

TEST_F(ImageOverflow, KeyStepsEndAt478AndTheNextMacroIsDroppedWhole) {
  FillMacros(Repeat(5, 16), Repeat(133, 16));
  const auto pins = Pins();
  EXPECT_TRUE(EncodeImage(m));
  // Nine blocks of 34 cells, then a tenth from 450 whose break list stops
  // at 478 with 11 of its 16 steps.
  EXPECT_EQ(m.working[450], 16);
  EXPECT_EQ(m.working[467], 11);
  EXPECT_EQ(m.working[478], 133);
  EXPECT_EQ(m.working[479], 0);
  // The tenth macro keeps its number although its break list was cut. From the eleventh on even
  // the two length bytes have no room, so the cells become 0 rather than point to a block that is
  // not there.
  for (int a = 0; a < 10; ++a) EXPECT_EQ(m.working[a], 129 + a);
  for (int a = 10; a < 144; ++a) ASSERT_EQ(m.working[a], 0) << "dropped whole: cell " << a;
  // The walk ends at 479 only if the tenth block's length is the shortened 11 and not the original
  // 16.
  EXPECT_EQ(WalkBlocks(), 479);
  EXPECT_EQ(Pins(), pins);
  ExpectAllCellsAreBytes(m);
}

TEST_F(ImageOverflow, DelayStepsEndAt479) {
  FillMacros({}, Repeat(600, 16));
  EXPECT_TRUE(EncodeImage(m));
  EXPECT_EQ(m.working[450], 0);
  // The nine blocks before take 2 + 32 = 34 cells each, so this one starts at 450 as well. Its
  // steps begin at 452, and 28 cells reach exactly to 479: the second byte of a delay may use the
  // cell that a key step may not.
  EXPECT_EQ(m.working[451], 28) << "14 delays of two bytes";
  EXPECT_EQ(m.working[478], 127);
  EXPECT_EQ(m.working[479], 100);
  EXPECT_EQ(WalkBlocks(), 480);
}

TEST_F(ImageOverflow, MakeListLeavesRoomForTheBreakLength) {
  // Block ten starts at 450: a key, then delays; the delay that would end at
  // 479 is left out so that the break length still fits at 478.
  std::vector<int> make = {5};
  for (int i = 0; i < 15; ++i) make.push_back(510);
  FillMacros(make, Repeat(133, 16));
  const auto pins = Pins();
  // The nine blocks before it take 34 cells each.
  for (int p = 0; p < 9; ++p) SetList(m, p, 0, Repeat(5, 16));
  EXPECT_TRUE(EncodeImage(m));
  // One key and 13 delays make 1 + 26 = 27 bytes in 451 to 477. A fourteenth delay would need 478
  // and 479.
  EXPECT_EQ(m.working[450], 27);
  EXPECT_EQ(m.working[476], 127);
  EXPECT_EQ(m.working[477], 10);
  EXPECT_EQ(m.working[478], 0) << "the break length";
  EXPECT_EQ(m.working[479], 0);
  EXPECT_EQ(Pins(), pins);
}

TEST_F(ImageOverflow, NoMoreThan127MacrosGetANumber) {
  FillMacros({}, {});  // markers with empty lists: two cells each
  EXPECT_FALSE(EncodeImage(m)) << "empty macros lose nothing";
  // The highest number is 129 + 126 = 255, the largest a cell can hold. Space is not what stops
  // the numbering, as 127 empty blocks need only 254 of the 336 cells.
  for (int a = 0; a < 127; ++a) EXPECT_EQ(m.working[a], 129 + a);
  for (int a = 127; a < 144; ++a) EXPECT_EQ(m.working[a], 0);
  ExpectAllCellsAreBytes(m);
}

TEST_F(ImageOverflow, DecodingTheOverflowedImageGivesTheStoredPart) {
  FillMacros(Repeat(5, 16), Repeat(133, 16));
  EncodeImage(m);
  ReceiveWorkingImage(m);
  ConfigModel fresh;
  // Only the received bytes are handed over; the layout comes out of the image itself, so the new
  // model needs no reset.
  fresh.received = m.received;
  ASSERT_TRUE(DecodeImage(fresh));
  EXPECT_EQ(List(fresh, 9, 16), Repeat(133, 11));
  EXPECT_EQ(fresh.codes[9], 128 + 9);
  EXPECT_EQ(fresh.codes[10], 0) << "a dropped macro reads back as not used";
}

TEST_F(ImageCodec, CellWithoutAMatchingPositionCarriesNoBlock) {
  SetLayout(m, 1, 1, "ABCDEFGHIJKLMNOPQRSTUVWX");
  m.working[30] = 200;  // left from a larger layout; no entry is 200
  m.codes[2] = 130;
  SetList(m, 2, 0, {9});
  EXPECT_FALSE(EncodeImage(m));
  // Unlike the filler 99 in the one-row test, 200 is in the marker range. Left standing, it would
  // make a decoder expect a block for this cell.
  EXPECT_EQ(m.working[30], 0);
  EXPECT_EQ(m.working[2], 129);
  EXPECT_EQ(Cells(m, 144, 147), (std::vector<int>{1, 9, 0, 0}));
}

TEST_F(ImageCodec, DecoderSkipsTheBlockOfACellWithoutAMatchingPosition) {
  // Input 0 has no pin, so the inputs on B..X fill cells 1..23 and cell 0 is
  // nobody's: its value matches no entry, yet its block comes first.
  SetLayout(m, 0, 0, "-BCDEFGHIJKLMNOPQRSTUVWX");
  ReceiveWorkingImage(m);
  m.received[0] = 200;
  m.received[5] = 129;
  // The first three bytes belong to cell 0 and the next three to cell 5. A decoder that passed
  // over cell 0 without consuming its block would give position 5 the step 7.
  const std::vector<uint8_t> area = {1, 7, 0, 1, 9, 0};
  std::copy(area.begin(), area.end(), m.received.begin() + 144);
  ASSERT_TRUE(DecodeImage(m));
  EXPECT_EQ(m.codes[5], 128 + 5);
  EXPECT_EQ(List(m, 5, 0), std::vector<int>{9});
  for (int p = 0; p < 144; ++p) EXPECT_NE(List(m, p, 0), std::vector<int>{7}) << p;
}

// A received image with the start-up pins (input k in cell k, position k)
// and empty code and macro areas.
class ImageDecoder : public ImageCodec {
 protected:
  ImageDecoder() {
    // The base constructor has already reset the model, so this brings the start-up pins and
    // settings into the received bytes. The fill stops before 480 to keep them.
    ReceiveWorkingImage(m);
    std::fill(m.received.begin(), m.received.begin() + 480, 0);
  }
};

TEST_F(ImageDecoder, OverlongListKeepsSixteenStepsAndStaysInStep) {
  m.received[0] = 129;
  m.received[1] = 130;
  // The steps occupy 145 to 164. All 20 bytes must be consumed though only 16 are kept, or the
  // break length would be read from the wrong cell instead of 165.
  m.received[144] = 20;  // twenty make steps
  for (int i = 0; i < 20; ++i) m.received[145 + i] = static_cast<uint8_t>(i + 1);
  m.received[165] = 1;  // break list of block one
  m.received[166] = 150;
  m.received[167] = 1;  // block two: make list
  m.received[168] = 44;
  // A leftover step that decoding has to replace with the 44 of block two.
  m.macros[1][0] = 99;
  ASSERT_TRUE(DecodeImage(m));
  std::vector<int> sixteen(16);
  for (int i = 0; i < 16; ++i) sixteen[i] = i + 1;
  EXPECT_EQ(List(m, 0, 0), sixteen);
  EXPECT_EQ(List(m, 0, 16), std::vector<int>{150});
  EXPECT_EQ(m.macros[0][32], 0) << "spare slots untouched";
  EXPECT_EQ(List(m, 1, 0), std::vector<int>{44});
  EXPECT_EQ(m.codes[1], 129);
}

TEST_F(ImageDecoder, BlockRunningPastTheMacroAreaEndsAt479) {
  m.received[0] = 129;
  m.received[1] = 130;
  m.received[2] = 131;
  // 255 bytes from 145 end at 399, so the break length is at 400; its 69 bytes end at 469 and
  // block two starts at 470. Of its 20 announced bytes only 471 to 479 exist.
  m.received[144] = 255;  // block one: 255 make bytes, then 69 break bytes
  m.received[400] = 69;
  m.received[401] = 5;
  m.received[470] = 20;  // block two runs past 479
  for (int i = 0; i < 8; ++i) m.received[471 + i] = static_cast<uint8_t>(i + 1);
  m.received[479] = 127;  // a delay cut off by the end
  // The third marker has no block left, yet its old break list must be emptied and its code still
  // becomes 128 + 2.
  m.macros[2][16] = 9;
  ASSERT_TRUE(DecodeImage(m));
  EXPECT_EQ(List(m, 0, 16), (std::vector<int>{5}));
  EXPECT_EQ(List(m, 1, 0), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(List(m, 1, 16).empty());
  EXPECT_TRUE(List(m, 2, 16).empty()) << "blocks after the end are empty";
  EXPECT_EQ(m.codes[2], 130);
}

// Random configurations with distinct pins whose macros fit: encoding and
// decoding the same bytes gives back every current position's code and lists.
struct RandomModel {
  // The tests seed this with fixed numbers, so a failing round can be run again.
  std::mt19937 rng;
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

  int Step() {
    switch (Pick(0, 2)) {
      case 0:
        return Pick(1, 126);
      case 1:
        return Pick(129, 254);
      default:
        // Delays start at 501 because 500 would read back as 756 and break the comparison.
        return Pick(501, 756);
    }
  }
  std::vector<int> Steps() {
    std::vector<int> steps(static_cast<size_t>(Pick(0, 16)));
    for (int& step : steps) step = Step();
    return steps;
  }
  void Layout(ConfigModel& m) {
    // Capping the columns at 24 - rows keeps the sum within what DecodeImage accepts.
    int rows = Pick(0, 12), columns = rows == 0 ? 0 : Pick(1, std::min(23, 24 - rows));
    std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWX";
    std::shuffle(letters.begin(), letters.end(), rng);
    SetLayout(m, rows, columns, letters);
  }
  // Up to five macros: even with full lists they fit the macro area.
  void Codes(ConfigModel& m, bool rs232) {
    int macros = 0;
    for (int p = 0; p < 144; ++p) {
      if (rs232) {
        m.codes[p] = static_cast<int16_t>(Pick(0, 255));
      } else if (macros < 5 && Pick(0, 9) == 0) {
        ++macros;
        m.codes[p] = static_cast<int16_t>(128 + p);
        // The worst case is 5 * (2 + 64) = 330 cells, sixteen delays of two bytes in both lists,
        // against the 336 of the macro area; a sixth macro could overflow it.
        SetList(m, p, 0, Steps());
        SetList(m, p, 16, Steps());
      } else {
        m.codes[p] = static_cast<int16_t>(Pick(0, 126));
      }
    }
  }
};

// Positions past the crossings and inputs have no cell in the image, so a round trip cannot bring
// them back.
int CurrentPositions(const ConfigModel& m) {
  return m.RowCount() * m.ColumnCount() + DiscreteInputCount(m);
}

TEST(ImageRoundTrip, EncodeThenDecodeGivesBackEveryCurrentPosition) {
  RandomModel random{std::mt19937(77)};
  for (int round = 0; round < 300; ++round) {
    ConfigModel m;
    ResetImage(m);
    const bool rs232 = round % 4 == 3;
    if (rs232) m.working[kRoutingSettings] |= kRs232CodesBit;
    random.Layout(m);
    random.Codes(m, rs232);
    const ConfigModel before = m;
    ASSERT_FALSE(EncodeImage(m)) << "round " << round;
    ExpectAllCellsAreBytes(m);
    ReceiveWorkingImage(m);
    for (int p = 0; p < CurrentPositions(m); ++p) {
      // Junk in the codes and lists makes sure that a match afterwards was really decoded.
      m.codes[p] = 99;
      SetList(m, p, 0, {1, 2});
      SetList(m, p, 16, {3});
    }
    ASSERT_TRUE(DecodeImage(m));
    for (int p = 0; p < CurrentPositions(m); ++p) {
      ASSERT_EQ(m.codes[p], before.codes[p]) << "round " << round << " position " << p;
      // In RS-232 mode the lists are not restored and still hold the junk, so only the codes are
      // compared there.
      if (!IsMacroMarker(before.codes[p]) || rs232) continue;
      ASSERT_EQ(List(m, p, 0), List(before, p, 0)) << "round " << round << " position " << p;
      ASSERT_EQ(List(m, p, 16), List(before, p, 16)) << "round " << round << " position " << p;
    }
  }
}

TEST(ImageRoundTrip, ReencodingADecodedImageGivesTheSameBytes) {
  RandomModel random{std::mt19937(5)};
  for (int round = 0; round < 100; ++round) {
    ConfigModel m;
    ResetImage(m);
    random.Layout(m);
    random.Codes(m, false);
    EncodeImage(m);
    const auto first = m.working;
    ReceiveWorkingImage(m);
    ConfigModel other;
    other.received = m.received;
    ASSERT_TRUE(DecodeImage(other));
    EncodeImage(other);
    // The whole image is compared, settings and pins included. The macro numbers agree because
    // both encodings number the marked cells in the same order.
    ASSERT_EQ(other.working, first) << "round " << round;
  }
}

}  // namespace
}  // namespace qt77
