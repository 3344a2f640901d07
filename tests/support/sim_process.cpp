// Starting, watching and stopping the simulator process.
#include "support/sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace qt77::test {

namespace {
constexpr int kStartMs = 5000;

// Reads up to the first newline of fd within timeout_ms.
std::string ReadFirstLine(int fd, int timeout_ms) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // Waiting in slices of 50 ms lets the loop check its deadline; a timeout or an interrupted
    // poll just tries again.
    if (poll(&p, 1, 50) <= 0) continue;
    char c = 0;
    // End of file or an error ends the wait, and a partial line is dropped for an empty result.
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line.push_back(c);
  }
  return {};
}

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}
}  // namespace

SimProcess::SimProcess(const std::string& binary, const std::vector<std::string>& options) {
  int out[2];
  // Both ends close themselves at exec; the copy that dup2 puts on standard output does not carry
  // the flag and stays open.
  if (pipe2(out, O_CLOEXEC) != 0) return;
  std::vector<std::string> args{binary};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // These pointers refer into args, which must not change until execv has used them.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  // With the parent's write end closed, a child that dies early shows up as end of file instead of
  // a full wait.
  close(out[1]);
  if (pid_ > 0) device_ = ReadFirstLine(out[0], kStartMs);
  close(out[0]);
}

SimProcess::~SimProcess() { Stop(); }

int SimProcess::WaitExit(int timeout_ms) {
  // Once the child is reaped, pid_ is -1 and later calls return the stored status.
  if (pid_ <= 0) return status_;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return status_ = ExitStatus(status);
    }
    usleep(5000);
  } while (std::chrono::steady_clock::now() < end);
  // pid_ stays set on a timeout, so Stop can still signal the child.
  return -1;
}

int SimProcess::Stop() {
  if (pid_ <= 0) return status_;
  kill(pid_, SIGTERM);
  const int status = WaitExit(5000);
  if (status >= 0) return status;
  kill(pid_, SIGKILL);
  return WaitExit(5000);
}

}  // namespace qt77::test
