// The signal handlers and the state they share with the program.
#include "platform/posix/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>

namespace qt77 {

namespace {
// Turns stop signals into a flag and a readable pipe, and puts the terminal back when a crash
// signal arrives. StopSignals installs OnStop, which records the signal in g_signals and writes a
// byte that a loop polling WakeDescriptor can see; DrainWake then empties the pipe.
// TerminalRestore captures the terminal settings when constructed, but OnCrash is installed only
// once Arm has stored the reset text.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGQUIT};

// What the handlers reach; a static because a handler reaches nothing else.
// Written before the handlers that read it are installed.
struct SignalState {
  std::atomic<int> stop{0};
  int wake_pipe[2] = {-1, -1};
  int stop_users = 0;
  struct sigaction previous[std::size(kStopSignals)] = {};
  struct termios saved {};
  bool saved_valid = false;
  char reset[256] = {};
  size_t reset_length = 0;
  // The crash handler runs here, so that it runs after a stack overflow too.
  alignas(16) char crash_stack[64 * 1024] = {};
  stack_t previous_stack{};
  bool crash_stack_set = false;
};
SignalState g_signals;
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");

void OnStop(int sig) {
  int none = 0;
  // Only the first signal is kept: after SIGINT, a later SIGTERM finds a nonzero flag and leaves
  // it.
  g_signals.stop.compare_exchange_strong(none, sig);
  if (g_signals.wake_pipe[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = write(g_signals.wake_pipe[1], &c, 1);
  }
}

void OnCrash(int sig) {
  if (g_signals.reset_length > 0) {
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, g_signals.reset, g_signals.reset_length);
  }
  if (g_signals.saved_valid) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_signals.saved);
  // With the default action back, the raised signal ends the process as the crash itself would, so
  // the parent sees the real cause.
  signal(sig, SIG_DFL);
  raise(sig);
}

void OpenWakePipe() {
  if (pipe(g_signals.wake_pipe) != 0) return;
  for (int fd : g_signals.wake_pipe) {
    // Non-blocking at both ends: a full pipe must not hang the handler, and DrainWake must stop
    // once the pipe is empty.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

void CloseWakePipe() {
  for (int& fd : g_signals.wake_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}
}  // namespace

StopSignals::StopSignals() {
  // Nested objects share one installation; a second one installing again would save OnStop itself
  // as the previous handler.
  if (g_signals.stop_users++ > 0) return;
  g_signals.stop = 0;
  OpenWakePipe();
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnStop;
  sa.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &sa, &g_signals.previous[i]);
}

StopSignals::~StopSignals() {
  if (--g_signals.stop_users > 0) return;
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &g_signals.previous[i], nullptr);
  CloseWakePipe();
}

int StopSignals::Signal() const { return g_signals.stop.load(); }

int StopSignals::WakeDescriptor() const { return g_signals.wake_pipe[0]; }

void StopSignals::DrainWake() const {
  char drain[16];
  while (read(g_signals.wake_pipe[0], drain, sizeof drain) > 0) {
  }
}

TerminalRestore::TerminalRestore() {
  g_signals.saved_valid = tcgetattr(STDIN_FILENO, &g_signals.saved) == 0;
}

TerminalRestore::~TerminalRestore() {
  for (int sig : kCrashSignals) signal(sig, SIG_DFL);
  g_signals.reset_length = 0;
  if (g_signals.crash_stack_set) sigaltstack(&g_signals.previous_stack, nullptr);
  g_signals.crash_stack_set = false;
}

void TerminalRestore::Arm(std::string_view reset) {
  // Longer text is cut to 255 bytes.
  g_signals.reset_length = std::min(reset.size(), sizeof g_signals.reset - 1);
  std::memcpy(g_signals.reset, reset.data(), g_signals.reset_length);
  // A repeated Arm keeps the stack saved by the first, otherwise previous_stack would become
  // crash_stack itself.
  if (!g_signals.crash_stack_set) {
    stack_t stack{};
    stack.ss_sp = g_signals.crash_stack;
    stack.ss_size = sizeof g_signals.crash_stack;
    g_signals.crash_stack_set = sigaltstack(&stack, &g_signals.previous_stack) == 0;
  }
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnCrash;
  sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (int sig : kCrashSignals) sigaction(sig, &sa, nullptr);
}

}  // namespace qt77
