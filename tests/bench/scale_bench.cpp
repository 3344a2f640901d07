// Prints what a transfer costs beyond the line itself: the system calls each
// command makes on the serial line (strace, against the floor of write, poll
// and read), how often the process table is looked through for the programs
// that hold a port, and how a download with backup and verify scales from
// one simulator paced at 9600 baud to 256 at once, in wall time and in CPU
// per port, with a backups folder of 200 old backups a port, next to as many
// minimal lock-step clients at once. Prints figures only; never fails on
// them.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ports/port_kinds.h"
#include "storage/kept_image.h"
#include "support/lock_step_client.h"
#include "support/pty_app.h"
#include "support/session_fixture.h"
#include "support/sim_process.h"
#include "tui/transfers/transfer.h"

namespace qt77::test {
namespace {

using BenchClock = std::chrono::steady_clock;

constexpr int kOldBackups = 200;  // a port's backups already in the folder

std::vector<std::unique_ptr<SimProcess>> StartSims(int count) {
  std::vector<std::unique_ptr<SimProcess>> sims;
  for (int i = 0; i < count; ++i) {
    sims.push_back(
        std::make_unique<SimProcess>(QT77_SIM_BIN, std::vector<std::string>{"--baud", "9600"}));
    if (sims.back()->device().empty()) return {};
  }
  return sims;
}

std::string PortOptions(const std::vector<std::unique_ptr<SimProcess>>& sims) {
  std::string ports;
  for (const auto& sim : sims) ports += " -p " + sim->device();
  return ports;
}

// One system call of a trace line ("123 read(5, ...) = 1"): its name and
// its arguments.
struct Call {
  std::string name;
  std::string args;
};

std::optional<Call> CallOf(const std::string& line) {
  const size_t space = line.find(' ');
  const size_t open = line.find('(');
  if (space == std::string::npos || open == std::string::npos || open < space) return std::nullopt;
  return Call{line.substr(space + 1, open - space - 1), line.substr(open + 1)};
}

bool OnDescriptor(const Call& call, const std::string& fd) {
  return call.args.rfind(fd + ",", 0) == 0 || call.args.rfind(fd + ")", 0) == 0 ||
         call.args.find("{fd=" + fd + ",") != std::string::npos;
}

// The system calls on `device`'s descriptor from the first command to the
// close: each command is one write.
struct LineCalls {
  long commands = 0;
  long calls = 0;   // write, poll and read
  long others = 0;  // anything else (the line settings put back at the close)
};

LineCalls CallsOnLine(const std::string& trace, const std::string& device) {
  std::ifstream in(trace);
  std::string fd;
  LineCalls counted;
  for (std::string line; std::getline(in, line);) {
    const std::optional<Call> call = CallOf(line);
    if (!call) continue;
    if (fd.empty()) {
      if (call->name == "openat" && call->args.find("\"" + device + "\"") != std::string::npos)
        fd = line.substr(line.rfind("= ") + 2);
      continue;
    }
    if (!OnDescriptor(*call, fd)) continue;
    if (call->name == "close") break;
    if (call->name == "write") ++counted.commands;
    if (counted.commands == 0) continue;
    const bool line_call = call->name == "write" || call->name == "poll" || call->name == "read";
    ++(line_call ? counted.calls : counted.others);
  }
  return counted;
}

// How often the trace opens /proc to look through the processes.
int ProcScans(const std::string& trace) {
  std::ifstream in(trace);
  int scans = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("openat(AT_FDCWD, \"/proc\", ") != std::string::npos) ++scans;
  }
  return scans;
}

bool HaveStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

// `command` under strace into `trace` (only `calls` when given); its exit status.
int Traced(const std::string& trace, const std::string& command, const std::string& calls = "") {
  const std::string only = calls.empty() ? "" : " -e trace=" + calls;
  return std::system(("strace -f -qq" + only + " -o '" + trace + "' " + command).c_str());
}

// The menu's U or D on `device`, over the port the menu's own port table
// gives; run by this program under strace.
int RunMenuCommand(const std::string& which, const std::string& device) {
  PortsByKind ports;
  SessionFixture fixture(ports.For(device));
  fixture.session.com1_device = device;
  fixture.terminal.Type("   ");
  if (which == "menu-upload") UploadConfig(fixture.session);
  if (which == "menu-download") DownloadConfig(fixture.session);
  return 0;
}

void PrintCallsPerCommand(const TempDir& dir, const std::string& self) {
  const std::string image = dir.File("image.cfg");
  const std::string trace = dir.File("calls.trace");
  const std::string config = std::string(QT77_CONFIG_BIN) + " ";
  const struct {
    const char* name;
    std::string command;  // the device's name follows
  } runs[] = {
      {"download --all", config + "download --quiet --keep-backups 1000 --all " + image + " -p "},
      {"upload", config + "upload --quiet -o " + dir.File("up.cfg") + " -p "},
      {"verify", config + "verify --quiet " + image + " -p "},
      {"menu upload", self + " menu-upload "},
      {"menu download", self + " menu-download "},
  };
  std::printf("system calls per command on the serial line (floor: write, poll, read = 3):\n");
  for (const auto& run : runs) {
    // A run the machine's other load spoils (a late reply) is run again.
    LineCalls c;
    int status = 0;
    for (int attempt = 0; attempt < 3 && c.commands == 0; ++attempt) {
      SimProcess sim(QT77_SIM_BIN, {"--baud", "9600"});
      if (sim.device().empty()) continue;
      // verify finds the byte that differs: its status says nothing here.
      status = Traced(trace, "env XDG_STATE_HOME='" + dir.File("state") + "' " + run.command +
                                 sim.device() + " >/dev/null 2>" + dir.File("calls.err"));
      c = CallsOnLine(trace, sim.device());
    }
    if (c.commands == 0) {
      std::printf("  %-26s did not complete (status %d): %s\n", run.name, status,
                  ReadWholeFile(dir.File("calls.err")).c_str());
    } else {
      std::printf("  %-26s %.2f a command (%ld commands), and %ld other calls in all\n", run.name,
                  static_cast<double>(c.calls + c.others) / static_cast<double>(c.commands),
                  c.commands, c.others);
    }
  }
}

void PrintProcScans(const TempDir& dir) {
  const std::string trace = dir.File("proc.trace");
  const std::string image = dir.File("image.cfg");
  const std::string download =
      std::string(QT77_CONFIG_BIN) + " download --quiet --no-backup " + image + " --no-verify";
  const std::vector<std::unique_ptr<SimProcess>> sims = StartSims(64);
  if (sims.empty()) return;
  Traced(trace, download + PortOptions(sims) + " >/dev/null 2>&1", "openat");
  std::printf("process table looked through: %d times for a 64-port download", ProcScans(trace));
  // A network port no server answers: the look is for device files only.
  Traced(trace, download + " -p tcp://127.0.0.1:1 >/dev/null 2>&1", "openat");
  std::printf(", %d times for a network port (goal 1 and 0)\n", ProcScans(trace));
}

struct Cost {
  double seconds = -1;
  double cpu_ms = 0;  // of the program and the shell that starts it
};

double CpuMsOfChildren() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The default download (backup, verify, only what changed: one byte) on
// `count` simulators at once, into a backups folder that holds kOldBackups
// of each port already.
Cost TimeDownload(const TempDir& dir, int count) {
  const std::vector<std::unique_ptr<SimProcess>> sims = StartSims(count);
  if (sims.empty()) return {};
  const std::string state = dir.File("state-" + std::to_string(count));
  const std::string backups = state + "/qt77-config/backups";
  std::error_code error;
  std::filesystem::create_directories(backups, error);
  for (const auto& sim : sims) {
    const std::string stem = PortFileStem(sim->device()) + "-2026-01-01T00-00-00-";
    for (int n = 2; n < kOldBackups + 2; ++n)
      WriteWholeFile(backups + "/" + stem + std::to_string(n) + ".cfg", "");
  }
  const std::string command = "XDG_STATE_HOME='" + state + "' " + QT77_CONFIG_BIN +
                              " download --quiet --keep-backups 1000 " + dir.File("image.cfg") +
                              PortOptions(sims);
  const double cpu_before = CpuMsOfChildren();
  const auto start = BenchClock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(BenchClock::now() - start).count();
  if (status != 0) return {};
  return {seconds, CpuMsOfChildren() - cpu_before};
}

// The same commands from as many lock-step clients at once, each on a
// thread of this program: what the line and the simulators allow.
Cost TimeClients(int count) {
  const std::vector<std::unique_ptr<SimProcess>> sims = StartSims(count);
  if (sims.empty()) return {};
  const Script script = OnlyChangesScript(true);
  std::vector<int> answered(sims.size());
  std::vector<std::thread> clients;
  const auto start = BenchClock::now();
  for (size_t i = 0; i < sims.size(); ++i)
    clients.emplace_back([&, i] { answered[i] = LockStep(sims[i]->device(), script); });
  for (std::thread& client : clients) client.join();
  const double seconds = std::chrono::duration<double>(BenchClock::now() - start).count();
  for (const int replies : answered)
    if (replies != script.replies) return {};
  return {seconds, 0};
}

// The best of two runs: the machine's other load only ever adds time.
Cost Best(const std::function<Cost()>& run) {
  Cost best;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Cost cost = run();
    if (cost.seconds < 0) return {};
    if (best.seconds < 0 || cost.seconds < best.seconds) best = cost;
  }
  return best;
}

void PrintScaling(const TempDir& dir) {
  std::printf(
      "download (backup, verify, 1 byte changed), %d old backups a port, against as\n"
      "many lock-step clients at once (goal: 256 ports within 1.03x of one):\n",
      kOldBackups);
  Cost one, one_client;
  for (const int count : {1, 16, 64, 256}) {
    const Cost ours = Best([&] { return TimeDownload(dir, count); });
    const Cost clients = Best([&] { return TimeClients(count); });
    if (ours.seconds < 0 || clients.seconds < 0) {
      std::printf("  %3d ports: did not complete\n", count);
      continue;
    }
    if (count == 1) one = ours, one_client = clients;
    std::printf("  %3d ports: %.3f s, %.4fx one; clients %.3f s, %.4fx one; CPU %.1f ms a port\n",
                count, ours.seconds, ours.seconds / one.seconds, clients.seconds,
                clients.seconds / one_client.seconds, ours.cpu_ms / count);
  }
}

}  // namespace
}  // namespace qt77::test

int main(int argc, char** argv) {
  using namespace qt77::test;
  if (argc == 3) return RunMenuCommand(argv[1], argv[2]);
  std::printf("scale bench: simulators paced at 9600 baud\n");
  TempDir dir;
  UseUserFoldersIn(dir);
  std::string image(512, '\0');
  image[300] = 1;
  WriteWholeFile(dir.File("image.cfg"), image);
  if (HaveStrace()) {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    PrintCallsPerCommand(dir, n > 0 ? std::string(self, static_cast<size_t>(n)) : argv[0]);
    PrintProcScans(dir);
  } else {
    std::printf("strace not found: system calls and process-table looks not measured\n");
  }
  PrintScaling(dir);
  return 0;
}
