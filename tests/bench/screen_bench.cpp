// Prints what the main screen costs on the wire: bytes for the first full
// screen, bytes and time for one F2 port switch (only two lines change).
#include <chrono>
#include <cstdio>

#include "support/pty_app.h"

namespace {

using qt77::test::PtyApp;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main() {
  const auto start = Clock::now();
  PtyApp app({QT77_CONFIG_BIN});
  if (!app.WaitUntil([&] { return app.CursorRow() == 8 && app.CursorColumn() == 65; }, 5000)) {
    std::printf("screen: the program did not reach the menu\n");
    return 0;
  }
  const double startup_ms = Ms(Clock::now() - start);
  app.Pump(100);
  const size_t startup_bytes = app.TakeBytesReceived();
  constexpr int kSwitches = 20;
  double total_ms = 0;
  for (int i = 0; i < kSwitches; ++i) {
    const char* want = i % 2 == 0 ? "COM2" : "COM1";
    const auto t0 = Clock::now();
    app.Write(qt77::test::keyseq::kF2);
    app.WaitForText(2, want, 2000);
    total_ms += Ms(Clock::now() - t0);
    app.Pump(20);
  }
  const size_t f2_bytes = app.TakeBytesReceived() / kSwitches;
  std::printf("screen: start-up to menu %.1f ms, %zu bytes for the first screen\n", startup_ms,
              startup_bytes);
  std::printf("screen: F2 port switch %zu bytes on the wire, %.1f ms key to screen\n", f2_bytes,
              total_ms / kSwitches);
  app.Send("q");
  app.WaitExit(2000);
  return 0;
}
