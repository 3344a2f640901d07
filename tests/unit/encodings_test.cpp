// The macro step and marker encodings: where each kind of value begins and ends.
#include "model/encodings.h"

#include <gtest/gtest.h>

namespace qt77 {
namespace {

// Puts values on both sides of each boundary between makes, breaks, delays and markers, then
// checks how a delay turns into ticks. The marker test overlaps the others: 129 is both a break
// and a marker, so the predicates are not exclusive.
TEST(Encodings, StepKindsMeetAtTheirBoundaries) {
  struct Case {
    int value;
    bool make, brk, delay, marker;
  };
  const Case cases[] = {
      {0, false, false, false, false},  {1, true, false, false, false},
      {126, true, false, false, false}, {127, false, false, false, false},
      {128, false, false, false, true}, {129, false, true, false, true},
      {254, false, true, false, true},  {255, false, false, false, true},
      {499, false, false, false, true}, {500, false, false, true, true},
      {756, false, false, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsMake(c.value), c.make) << c.value;
    EXPECT_EQ(IsBreak(c.value), c.brk) << c.value;
    EXPECT_EQ(IsDelay(c.value), c.delay) << c.value;
    EXPECT_EQ(IsMacroMarker(c.value), c.marker) << c.value;
  }
}

// 500 and 756 both give 256 ticks while 501 gives 1, so a count of zero stands for the longest
// delay.
TEST(Encodings, TheBareDelayBaseIsTheLongestDelay) {
  EXPECT_EQ(DelayTicks(kDelayBase), kLongestDelay);
  EXPECT_EQ(DelayTicks(kDelayBase + 1), 1);
  EXPECT_EQ(DelayTicks(kDelayBase + kLongestDelay), kLongestDelay);
}

}  // namespace
}  // namespace qt77
