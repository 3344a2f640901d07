// The progress lines of the headless transfers over a fake clock: only the
// line that moved is redrawn, plain lines where the cursor cannot move, the
// time left, and what sixty-four ports send to the terminal.
#include "cli/progress_board.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qt77 {
namespace {

struct Rig {
  explicit Rig(ProgressStyle style, std::vector<std::string> ports = {"A", "B", "C"},
               int phases = 1)
      : board(out, style, ports, phases, [this] { return now; }) {}
  // What the board wrote since the last call.
  std::string Taken() {
    std::string text = out.str();
    out.str("");
    return text;
  }
  // A whole pass of port `index` over the image, `seconds` long.
  void Pass(size_t index, const char* phase, double seconds) {
    board.Update(index, phase, -1);
    for (int a = 0; a < 512; ++a) {
      now += seconds / 512;
      board.Update(index, phase, a);
    }
  }
  std::ostringstream out;
  double now = 100;
  ProgressBoard board;
};

TEST(ProgressBoard, RedrawsOnlyTheLineThatMoved) {
  Rig rig(ProgressStyle::Redraw);
  rig.board.Update(1, "reading", -1);
  EXPECT_EQ(rig.Taken(),
            "\n\n\n\033[2A\rB  reading   [--------------------------------]   0 %  0.0 s\033[K"
            "\033[2B\r");
  rig.board.Update(2, "reading", -1);
  rig.Taken();
  rig.now += 0.5;
  rig.board.Update(2, "reading", 255);
  EXPECT_EQ(rig.Taken(),
            "\033[1A\rC  reading   [################----------------]  50 %  0.5 s, ~0.5 s left"
            "\033[K\033[1B\r");
  // Sooner than a tenth of a second the line waits, but never for its end.
  rig.now += 0.05;
  rig.board.Update(2, "reading", 300);
  EXPECT_EQ(rig.Taken(), "");
  rig.board.Update(2, "reading", 511);
  EXPECT_NE(rig.Taken().find("] 100 %"), std::string::npos);
}

// A line longer than the terminal is wide would wrap and put every
// cursor-up count out by one: it is cut to one less than the width.
TEST(ProgressBoard, ARedrawnLineIsCutToTheTerminalsWidth) {
  std::ostringstream out;
  double now = 100;
  ProgressBoard board(
      out, ProgressStyle::Redraw, {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"}, 2,
      [&now] { return now; }, 80);
  board.Update(0, "writing", -1);
  now += 2;
  board.Update(0, "writing", 255);
  const std::string text = out.str();
  const size_t from = text.rfind("\033[1A\r") + 5, to = text.rfind("\033[K");
  EXPECT_EQ(to - from, 79u) << text;
}

TEST(ProgressBoard, PlainLinesSayEachPhasesEnd) {
  Rig rig(ProgressStyle::Plain, {"/dev/ttyUSB0"}, 3);
  rig.Pass(0, "backup", 2.5);
  rig.Pass(0, "writing", 3.0);
  rig.board.Update(0, "verifying", -1);
  rig.now += 1;
  rig.board.Update(0, "verifying", 100);
  EXPECT_EQ(rig.Taken(),
            "/dev/ttyUSB0: backup done in 2.5 s\n/dev/ttyUSB0: writing done in 3.0 s\n");
  // A phase that ends early (a stop, a partial pass) ends as the next begins.
  rig.board.Update(0, "reading", -1);
  EXPECT_EQ(rig.Taken(), "/dev/ttyUSB0: verifying done in 1.0 s\n");
}

TEST(ProgressBoard, EstimatesTheTimeLeftOverEveryPass) {
  Rig rig(ProgressStyle::Redraw, {"A"}, 2);
  rig.board.Update(0, "writing", -1);
  rig.now += 2;
  rig.board.Update(0, "writing", 255);  // a quarter of the work in 2 s
  EXPECT_NE(rig.Taken().find(" 50 %  2.0 s, ~6.0 s left\033[K"), std::string::npos);
  EXPECT_EQ(Rig(ProgressStyle::Off).Taken(), "");
}

// A download with backup and verify on sixty-four ports at once, every
// port a step behind the other: what goes to the terminal stays small.
TEST(ProgressBoard, SixtyFourPortsSendLittle) {
  std::vector<std::string> ports;
  for (int i = 0; i < 64; ++i) ports.push_back("/dev/ttyUSB" + std::to_string(i));
  Rig rig(ProgressStyle::Redraw, ports, 3);
  for (const char* phase : {"backup", "writing", "verifying"}) {
    for (size_t i = 0; i < ports.size(); ++i) rig.board.Update(i, phase, -1);
    for (int a = 0; a < 512; ++a) {
      rig.now += 0.00625;
      for (size_t i = 0; i < ports.size(); ++i) rig.board.Update(i, phase, a);
    }
  }
  EXPECT_LT(rig.Taken().size(), 2u << 20);
}

}  // namespace
}  // namespace qt77
