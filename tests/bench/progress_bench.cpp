// Prints what the progress lines of a download with backup and verify on 64
// ports at once send to the terminal, drawn in place and as plain lines,
// over a clock that steps as a 9600-baud line would. Prints figures only;
// never fails on them.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/progress_board.h"

namespace {

size_t BytesSent(qt77::ProgressStyle style) {
  std::vector<std::string> ports;
  for (int i = 0; i < 64; ++i) ports.push_back("/dev/ttyUSB" + std::to_string(i));
  std::ostringstream out;
  double now = 0;
  qt77::ProgressBoard board(out, style, ports, 3, [&now] { return now; });
  for (const char* phase : {"backup", "writing", "verifying"}) {
    for (size_t i = 0; i < ports.size(); ++i) board.Update(i, phase, -1);
    for (int a = 0; a < 512; ++a) {
      now += 0.00625;  // one W or R and its reply at 9600 baud
      for (size_t i = 0; i < ports.size(); ++i) board.Update(i, phase, a);
    }
  }
  return out.str().size();
}

}  // namespace

int main() {
  std::printf(
      "progress of 64 ports (backup, write, verify): %zu bytes redrawn in place, %zu bytes "
      "as plain lines\n",
      BytesSent(qt77::ProgressStyle::Redraw), BytesSent(qt77::ProgressStyle::Plain));
  return 0;
}
