// make demo's script end to end: the simulator it starts holds the sample
// keypad configuration, so U shows a real table, and Q ends the program and
// the script with it; in its test mode the wiring test page shows the
// simulator's presses, and q ends it with the summary.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_app.h"

namespace qt77::test {
namespace {

constexpr int kTimeout = 15000;

TEST(DemoE2E, UploadShowsTheSampleKeypadAndQuitEndsTheDemo) {
  PtyApp demo({"/bin/bash", QT77_SOURCE_DIR "/scripts/demo.sh", QT77_BUILD_DIR});
  ASSERT_TRUE(demo.WaitForMainMenu(kTimeout)) << demo.Dump();
  demo.Key("u");
  ASSERT_TRUE(demo.WaitForTextAnywhere("(PRESS ANY KEY)", kTimeout)) << demo.Dump();
  demo.Key(" ");
  ASSERT_TRUE(demo.WaitForText(7, "Number of Rows =  4", kTimeout)) << demo.Dump();
  EXPECT_NE(demo.Row(8).find("Number of Cols =  4"), std::string::npos) << demo.Dump();
  EXPECT_NE(demo.Row(9).find("# of Discretes = 16"), std::string::npos) << demo.Dump();
  EXPECT_NE(demo.Row(11).find("ROW 00=PIN   A"), std::string::npos) << demo.Dump();
  EXPECT_NE(demo.Row(15).find("COL 00=PIN   E"), std::string::npos) << demo.Dump();
  demo.Key("q");
  EXPECT_EQ(demo.WaitExit(kTimeout), 0) << demo.Dump();
}

TEST(DemoE2E, TestModeShowsThePressesOnTheWiringTestPage) {
  PtyApp demo({"/bin/bash", QT77_SOURCE_DIR "/scripts/demo.sh", QT77_BUILD_DIR, "test"});
  ASSERT_TRUE(demo.WaitForTextAnywhere("WIRING TEST", kTimeout)) << demo.Dump();
  EXPECT_NE(demo.Row(2).find("RS-232 codes from /dev/"), std::string::npos) << demo.Dump();
  // The simulator's first press: the keypad's first key.
  ASSERT_TRUE(demo.WaitForText(23, "LAST: ROW 00 x COL 00 (pins A, E): 0x31", kTimeout))
      << demo.Dump();
  demo.Key("q");
  // Ended before the simulator pressed every button: not everything was seen.
  EXPECT_EQ(demo.WaitExit(kTimeout), 1) << demo.Dump();
  EXPECT_TRUE(demo.WaitForTextAnywhere("of 16 crossings and", kTimeout)) << demo.Dump();
}

}  // namespace
}  // namespace qt77::test
