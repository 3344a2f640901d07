// The simulator's numbers: decimal as its help says, or 0x hexadecimal.
#include "sim_options.h"

#include <gtest/gtest.h>

namespace qt77sim {
namespace {

TEST(SimOptions, NumbersAreDecimalOrHexadecimal) {
  struct Case {
    const char* value;
    long quiet_after;  // -1: refused
  };
  const Case cases[] = {
      {"9", 9},     {"09", 9},  {"010", 10}, {"0", 0},     {"0x1f", 31},
      {"0X10", 16}, {"1e", -1}, {"0x", -1},  {"-1", -1},   {"+5", -1},
      {" 5", -1},   {"", -1},   {"0b1", -1}, {"0x-1", -1}, {"99999999999999999999", -1},
      {"08.0", -1},
  };
  for (const Case& c : cases) {
    const SimOptions o = ParseSimOptions({"--quiet-after", c.value});
    if (c.quiet_after < 0) {
      EXPECT_NE(o.error, "") << c.value;
    } else {
      EXPECT_EQ(o.error, "") << c.value;
      EXPECT_EQ(o.quiet_after, c.quiet_after) << c.value;
    }
  }
  EXPECT_EQ(ParseSimOptions({"--stuck-at", "0511"}).stuck_at, 511);
  EXPECT_NE(ParseSimOptions({"--stuck-at", "512"}).error, "");
  EXPECT_EQ(ParseSimOptions({"--stray", "0941"}).stray, (std::vector<unsigned char>{9, 0x41}));
}

}  // namespace
}  // namespace qt77sim
