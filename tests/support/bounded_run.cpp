// The child process of a bounded test case: its address space capped with
// RLIMIT_AS above what it has at the fork, its wall time watched by the
// parent.
#include "support/bounded_run.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace qt77::test {

namespace {
// The address space of this process now, in bytes.
long long AddressSpace() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0;
  statm >> pages;
  return pages * sysconf(_SC_PAGESIZE);
}

[[noreturn]] void RunChild(const Limits& limits, const std::function<int()>& body) {
  const rlim_t cap =
      static_cast<rlim_t>(AddressSpace() + (static_cast<long long>(limits.megabytes) << 20));
  const rlimit space{cap, cap};
  if (kAddressSpaceCapped) setrlimit(RLIMIT_AS, &space);
  int code = 1;
  try {
    code = body();
  } catch (...) {
    code = 99;
  }
  std::fflush(nullptr);
  _exit(code);
}
}  // namespace

std::string BoundedEnd::Said(const Limits& limits) const {
  if (!in_time) return "killed after " + std::to_string(limits.seconds) + " s (it hung)";
  if (signal != 0)
    return "ended by signal " + std::to_string(signal) + " (out of its " +
           std::to_string(limits.megabytes) + " MB?)";
  return "exit " + std::to_string(exit_code) + ", " + std::to_string(peak_kb / 1024) +
         " MB at most";
}

BoundedEnd RunBounded(const Limits& limits, const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) RunChild(limits, body);
  BoundedEnd end;
  if (pid < 0) return end;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  end.in_time = true;
  end.peak_kb = usage.ru_maxrss;
  if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

}  // namespace qt77::test
