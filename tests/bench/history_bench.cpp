// Prints what the record of one transfer costs: the record's line (with the
// SHA-256 of the image), its append to the history under the lock through
// the real file store, and the look at the adapter behind the port, per
// transfer; then the same for 8 ports recording at once. It must stay far
// below a transfer's own second or so. Prints figures only; never fails on
// them.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "jobs/history.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/serial_devices.h"
#include "support/fake_clock.h"
#include "support/pty_app.h"

namespace qt77::test {
namespace {

using BenchClock = std::chrono::steady_clock;
constexpr int kRecords = 2000;

double MicrosecondsSince(BenchClock::time_point start, int count) {
  return std::chrono::duration<double, std::micro>(BenchClock::now() - start).count() / count;
}

TransferRequest Download(int port) {
  TransferRequest request;
  request.kind = TransferKind::Download;
  request.port = "/dev/ttyUSB" + std::to_string(port);
  request.file = "panel.cfg";
  for (size_t a = 0; a < request.image.size(); ++a) request.image[a] = static_cast<uint8_t>(a);
  return request;
}

TransferReport Done() {
  TransferReport report;
  report.written = 35;
  report.verified = true;
  report.seconds = 1.2;
  report.backup = "/home/me/.local/state/qt77-config/backups/A10K3T9Q-2026-12-23T14-05-09.cfg";
  return report;
}

void Run() {
  TempDir dir;
  PosixFileStore files;
  HistorySetup history;
  history.file = dir.File("history.jsonl");
  const BoardIdentity board{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3T9Q-if00-port0",
                            "A10K3T9Q", "0403:6001"};
  const TransferRequest request = Download(0);
  const TransferReport report = Done();

  auto start = BenchClock::now();
  std::string line;
  for (int n = 0; n < kRecords; ++n) line = RecordLine(request, report, board, "bench1", 0);
  const double make_us = MicrosecondsSince(start, kRecords);
  start = BenchClock::now();
  for (int n = 0; n < kRecords; ++n) KeepRecord(files, history, line);
  const double append_us = MicrosecondsSince(start, kRecords);
  start = BenchClock::now();
  for (int n = 0; n < kRecords; ++n) DescribeAdapter("/dev/null");
  const double lookup_us = MicrosecondsSince(start, kRecords);
  std::printf(
      "record    per transfer %.1f us: the line with its SHA-256 %.1f us, the append "
      "under the lock %.1f us, the adapter's look-up %.1f us (limit 1000 us)\n",
      make_us + append_us + lookup_us, make_us, append_us, lookup_us);

  // 8 ports at once, each its own line, all into one history.
  constexpr int kPorts = 8;
  start = BenchClock::now();
  std::vector<std::thread> threads;
  for (int p = 0; p < kPorts; ++p) {
    threads.emplace_back([&, p] {
      const TransferRequest mine = Download(p);
      for (int n = 0; n < kRecords / kPorts; ++n)
        KeepRecord(files, history, RecordLine(mine, report, board, "bench1", 0));
    });
  }
  for (std::thread& t : threads) t.join();
  std::printf("record    8 ports at once: %.1f us a record, wall time\n",
              MicrosecondsSince(start, kRecords));
}

}  // namespace
}  // namespace qt77::test

int main() {
  qt77::test::Run();
  return 0;
}
