// make demo's script end to end: the simulator it starts holds the sample
// keypad configuration, so U shows a real table, and Q ends the program and
// the script with it.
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

}  // namespace
}  // namespace qt77::test
