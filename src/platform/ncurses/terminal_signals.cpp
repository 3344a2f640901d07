// The terminal's signal handlers and the state they share with the key wait.
#include "platform/ncurses/terminal_signals.h"

#include <curses.h>
#include <fcntl.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace qt77 {

namespace {

// State the signal handlers need; written before they are installed.
struct SignalState {
  struct termios saved {};
  bool saved_valid = false;
  char reset[256] = {};
  size_t reset_length = 0;
  int wake_pipe[2] = {-1, -1};
  volatile sig_atomic_t termination = 0;
  // The crash handler's own stack: after a stack overflow the thread's stack
  // has no room left for it.
  alignas(16) char crash_stack[64 * 1024] = {};
};
SignalState g_signals;  // async-signal-safe access needs a static

// The signals that ask the program to end, and those of a crash.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGQUIT};

void OnTerminate(int sig) {
  g_signals.termination = sig;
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
  signal(sig, SIG_DFL);
  raise(sig);
}

void AppendCapability(const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  const size_t n = std::strlen(cap);
  if (g_signals.reset_length + n >= sizeof(g_signals.reset)) return;
  std::memcpy(g_signals.reset + g_signals.reset_length, cap, n);
  g_signals.reset_length += n;
}

}  // namespace

void PrepareTerminalSignals() {
  g_signals.saved_valid = tcgetattr(STDIN_FILENO, &g_signals.saved) == 0;
  if (pipe(g_signals.wake_pipe) == 0) {
    for (int fd : g_signals.wake_pipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
}

void InstallTerminalSignals() {
  constexpr const char* kResetCapabilities[] = {"sgr0", "cnorm", "rmkx", "rmcup"};
  for (const char* cap : kResetCapabilities) AppendCapability(cap);
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnTerminate;
  for (int sig : kEndSignals) sigaction(sig, &sa, nullptr);
  stack_t stack{};
  stack.ss_sp = g_signals.crash_stack;
  stack.ss_size = sizeof g_signals.crash_stack;
  const bool own_stack = sigaltstack(&stack, nullptr) == 0;
  sa.sa_handler = OnCrash;
  sa.sa_flags = SA_RESETHAND | (own_stack ? SA_ONSTACK : 0);
  for (int sig : kCrashSignals) sigaction(sig, &sa, nullptr);
}

void RemoveTerminalSignals() {
  for (int sig : kEndSignals) signal(sig, SIG_DFL);
  for (int sig : kCrashSignals) signal(sig, SIG_DFL);
  stack_t none{};
  none.ss_flags = SS_DISABLE;
  sigaltstack(&none, nullptr);
  for (int& fd : g_signals.wake_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int TerminationSignal() { return g_signals.termination; }

int WakeDescriptor() { return g_signals.wake_pipe[0]; }

void DrainWake() {
  char drain[16];
  while (read(g_signals.wake_pipe[0], drain, sizeof drain) > 0) {
  }
}

}  // namespace qt77
