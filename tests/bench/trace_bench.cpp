// Prints what the trace of the line costs: the CPU time of an upload over
// the fake port (no waits: its clock only advances) with no trace, where the
// port is used as it is, and with one, whose lines go to a memory file.
// Prints figures only; never fails on them.
#include <chrono>
#include <cstdio>

#include "jobs/line_traces.h"
#include "jobs/transfer_job.h"
#include "support/fake_serial.h"
#include "support/memory_files.h"

namespace qt77::test {
namespace {

constexpr int kRounds = 200;

// Microseconds of CPU per upload, `traced` or not.
double PerUpload(bool traced) {
  FakeClock clock;
  FakeSerialPort port(clock);
  MemoryFileStore files;
  TraceFiles traces(files, clock, "line.txt", false);
  JobSetup setup;
  if (traced) setup.trace = traces.Source();
  TransferRequest request;
  request.port = "/dev/ttyQT";
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round) RunJob(port, {files, clock, setup}, request);
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kRounds;
}

}  // namespace
}  // namespace qt77::test

int main() {
  const double plain = qt77::test::PerUpload(false);
  const double traced = qt77::test::PerUpload(true);
  std::printf("trace bench: an upload (1,538 bytes out, 513 in) over the fake port, %d rounds\n",
              qt77::test::kRounds);
  std::printf("  no trace   %8.1f us of CPU per upload (the port used as it is)\n", plain);
  std::printf("  traced     %8.1f us of CPU per upload (+%.1f us for about 1,030 lines)\n", traced,
              traced - plain);
  return 0;
}
