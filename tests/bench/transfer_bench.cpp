// Prints how long an upload and a download take through the termios port
// against the simulator paced like a 9600-baud line, next to the line's own
// limit, with the program's share of that time (from each reply to the next
// command) and the CPU it used. Prints figures only; never fails on them.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/posix/posix_serial.h"
#include "support/pty_app.h"
#include "support/session_fixture.h"
#include "support/sim_process.h"
#include "tui/transfers/transfer.h"

namespace qt77::test {
namespace {

using BenchClock = std::chrono::steady_clock;

// The termios port, timing the gap between a reply coming in and the next
// command going out.
class TimedPort : public PosixSerialPort {
 public:
  double program_share_s = 0;
  long bytes_out = 0, bytes_in = 0;

  bool Write(std::string_view bytes) override {
    if (reply_seen_) program_share_s += Seconds(BenchClock::now() - last_reply_);
    reply_seen_ = false;
    bytes_out += static_cast<long>(bytes.size());
    return PosixSerialPort::Write(bytes);
  }
  int ReadByte() override {
    const int byte = PosixSerialPort::ReadByte();
    if (byte >= 0) {
      ++bytes_in;
      last_reply_ = BenchClock::now();
      reply_seen_ = true;
    }
    return byte;
  }
  static double Seconds(BenchClock::duration d) { return std::chrono::duration<double>(d).count(); }

 private:
  BenchClock::time_point last_reply_{};
  bool reply_seen_ = false;
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Measure(const char* name, long limit_bytes,
             const std::function<CommandEnd(Session&)>& transfer) {
  SimProcess sim(QT77_SIM_BIN, {"--baud", "9600"});
  if (sim.device().empty()) {
    std::printf("%-9s the simulator did not start\n", name);
    return;
  }
  TimedPort port;
  SessionFixture fixture(port);
  fixture.session.com1_device = sim.device();
  fixture.terminal.Type("   ");
  const double cpu_before = CpuSeconds();
  const auto start = BenchClock::now();
  transfer(fixture.session);
  const double wall = TimedPort::Seconds(BenchClock::now() - start);
  const double cpu = CpuSeconds() - cpu_before;
  const double limit = limit_bytes / 960.0;
  const bool complete = port.bytes_out + port.bytes_in == limit_bytes;
  std::printf("%-9s %.3f s for %ld bytes out and %ld in%s; the line's limit is %.3f s (%+.1f %%)\n",
              name, wall, port.bytes_out, port.bytes_in, complete ? "" : " (INCOMPLETE)", limit,
              100.0 * (wall - limit) / limit);
  std::printf("%-9s program's share %.1f ms (%.2f %% of the line's limit), CPU %.1f ms\n", "",
              port.program_share_s * 1000, 100.0 * port.program_share_s / limit, cpu * 1000);
  std::printf("%-9s the rest, %.1f ms, is the pseudo-terminal's and the simulator's latency\n", "",
              (wall - limit - port.program_share_s) * 1000);
}

}  // namespace
}  // namespace qt77::test

int main() {
  std::printf("transfer bench: termios port, simulator paced at 9600 baud (960 bytes/s)\n");
  std::printf("goal: the program adds under 1 %% to the line's time; every wait blocks\n");
  qt77::test::Measure("upload", 1538 + 513, qt77::UploadConfig);
  qt77::test::Measure("download", 2052 + 515, qt77::DownloadConfig);
  return 0;
}
