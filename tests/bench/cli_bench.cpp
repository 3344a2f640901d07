// Prints how long a headless download with verify takes against a
// simulator paced like a 9600-baud line, one device and eight at once, and
// how a minimal lock-step client replaying the same commands over the same
// kind of line, with the same quiet window, compares, for the download, for
// the menu's upload and download, and for the default download of a file
// that differs from the device in one byte or not at all.
// Prints figures only; never fails on them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/posix_serial.h"
#include "support/lock_step_client.h"
#include "support/pty_app.h"
#include "support/session_fixture.h"
#include "support/sim_process.h"
#include "tui/transfers/transfer.h"

namespace qt77::test {
namespace {

using BenchClock = std::chrono::steady_clock;
constexpr int kRuns = 3;

double SecondsSince(BenchClock::time_point start) {
  return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// E, K, W 0..511, S, R 0..511, Q: the download with verify and no backup.
Script DownloadScript() {
  Script s;
  s.Add("E");
  AddWrite(s);
  AddRead(s);
  s.Add("Q");
  return s;
}

// E, K, W 0..511, S, Q: the menu's download.
Script MenuDownloadScript() {
  Script s;
  s.Add("E");
  AddWrite(s);
  s.Add("Q");
  return s;
}

// E, R 0..511, Q: the menu's upload.
Script UploadScript() {
  Script s;
  s.Add("E");
  AddRead(s);
  s.Add("Q");
  return s;
}

double TimeClient(const Script& script) {
  SimProcess sim(QT77_SIM_BIN, {"--baud", "9600"});
  if (sim.device().empty()) return -1;
  const auto start = BenchClock::now();
  const int answered = LockStep(sim.device(), script);
  const double seconds = SecondsSince(start);
  return answered == script.replies ? seconds : -1;
}

// qt77-config download `options` of `file` on `count` simulators at once,
// each starting from `device` (empty: all zeros); backups go to `state`.
double TimeDownload(int count, const std::string& file, const std::string& options = "--no-backup",
                    const std::string& device = "", const std::string& state = "") {
  std::vector<std::unique_ptr<SimProcess>> sims;
  std::vector<std::string> sim_options{"--baud", "9600"};
  if (!device.empty()) sim_options.insert(sim_options.end(), {"--load", device});
  std::string ports;
  for (int i = 0; i < count; ++i) {
    sims.push_back(std::make_unique<SimProcess>(QT77_SIM_BIN, sim_options));
    if (sims.back()->device().empty()) return -1;
    ports += " -p " + sims.back()->device();
  }
  const std::string environment = state.empty() ? "" : "XDG_STATE_HOME='" + state + "' ";
  const std::string command =
      environment + QT77_CONFIG_BIN + " download " + options + " --quiet " + file + ports;
  const auto start = BenchClock::now();
  const int status = std::system(command.c_str());
  const double seconds = SecondsSince(start);
  return status == 0 ? seconds : -1;
}

// The menu's U or D over the termios port, the screen kept in memory.
double TimeMenu(CommandEnd (*command)(Session&)) {
  SimProcess sim(QT77_SIM_BIN, {"--baud", "9600"});
  if (sim.device().empty()) return -1;
  PosixSerialPort port;
  SessionFixture fixture(port);
  fixture.session.com1_device = sim.device();
  fixture.terminal.Type("   ");
  const auto start = BenchClock::now();
  command(fixture.session);
  return SecondsSince(start);
}

// The best of a few runs: the machine's other load only ever adds time.
double Best(const std::function<double()>& run) {
  double best = -1;
  for (int i = 0; i < kRuns; ++i) {
    const double t = run();
    if (t < 0) return -1;
    if (best < 0 || t < best) best = t;
  }
  return best;
}

void PrintRatio(const char* name, double ours, double client) {
  if (ours < 0 || client < 0) {
    std::printf("%-22s did not complete\n", name);
    return;
  }
  std::printf("%-22s %.3f s, lock-step client %.3f s: ratio %.4f (%+.2f %%)\n", name, ours, client,
              ours / client, 100.0 * (ours - client) / client);
}

// The default download (backup, verify) of a file that differs from the
// device in one byte, or not at all, against the client; then 8 boards.
void MeasureOnlyChanges(const TempDir& dir, const std::string& file) {
  std::string device(512, '\0');
  for (const bool one_changed : {true, false}) {
    device[300] = one_changed ? '\0' : '\1';
    WriteWholeFile(dir.File("device.cfg"), device);
    const auto run = [&](int count) {
      return TimeDownload(count, file, "", dir.File("device.cfg"), dir.File("state"));
    };
    const char* name = one_changed ? "download, 1 byte" : "download, unchanged";
    const double one = Best([&] { return run(1); });
    PrintRatio(name, one, Best([&] { return TimeClient(OnlyChangesScript(one_changed)); }));
    const double eight = Best([&] { return run(8); });
    if (one > 0 && eight > 0)
      std::printf("%-22s 8 boards at once %.3f s: ratio %.3f to one\n", name, eight, eight / one);
  }
}

}  // namespace
}  // namespace qt77::test

int main() {
  using namespace qt77::test;
  std::printf("cli bench: simulators paced at 9600 baud, best of %d runs\n", kRuns);
  TempDir dir;
  UseUserFoldersIn(dir);
  const std::string file = dir.File("image.cfg");
  std::string image(512, '\0');
  image[300] = 1;
  WriteWholeFile(file, image);
  const double one = Best([&] { return TimeDownload(1, file); });
  const double eight = Best([&] { return TimeDownload(8, file); });
  if (one > 0 && eight > 0) {
    std::printf(
        "download+verify, 1 device  %.3f s; 8 at once %.3f s: ratio %.3f (goal under 1.2)\n", one,
        eight, eight / one);
  } else {
    std::printf("download+verify did not complete\n");
  }
  PrintRatio("download+verify", one, Best([] { return TimeClient(DownloadScript()); }));
  PrintRatio("menu upload", Best([] { return TimeMenu(qt77::UploadConfig); }),
             Best([] { return TimeClient(UploadScript()); }));
  PrintRatio("menu download", Best([] { return TimeMenu(qt77::DownloadConfig); }),
             Best([] { return TimeClient(MenuDownloadScript()); }));
  MeasureOnlyChanges(dir, file);
  return 0;
}
