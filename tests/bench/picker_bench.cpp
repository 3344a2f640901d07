// Bytes the real ncurses backend writes to the terminal for one move of the
// key picker's highlight. A child runs the picker on a pseudo-terminal of its
// own; this process sends it arrow keys and counts what comes back.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string_view>
#include <vector>

#include "platform/ncurses/ncurses_terminal.h"
#include "support/fake_clock.h"
#include "support/session_fixture.h"
#include "tui/keys/key_picker.h"
#include "tui/session.h"

namespace {

// The picker over the real terminal backend; ends with Enter or Esc.
[[noreturn]] void RunPicker() {
  setenv("TERM", "xterm-256color", 1);
  setenv("LANG", "C.UTF-8", 1);
  {
    qt77::NcursesTerminal terminal;
    qt77::test::FakeClock clock;
    qt77::test::NoSerialPort serial;
    qt77::OnePort ports(serial);
    qt77::test::MemoryFileStore files;
    qt77::Session session(qt77::Platform{terminal, clock, ports, files});
    qt77::PickKey(session, qt77::PickerMode::Alone);
  }
  _exit(0);
}

// Reads what the child writes until it has been quiet for `quiet_ms`.
size_t DrainUntilQuiet(int master, int quiet_ms = 150) {
  size_t total = 0;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, quiet_ms) <= 0) break;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  return total;
}

size_t SendKey(int master, std::string_view key) {
  if (write(master, key.data(), key.size()) != static_cast<ssize_t>(key.size())) return 0;
  return DrainUntilQuiet(master);
}

void PrintMoves(const char* what, const std::vector<size_t>& bytes) {
  if (bytes.empty()) return;
  const auto [least, most] = std::minmax_element(bytes.begin(), bytes.end());
  const double mean = static_cast<double>(std::accumulate(bytes.begin(), bytes.end(), size_t{0})) /
                      static_cast<double>(bytes.size());
  std::printf("picker: one move %-5s %6.1f bytes (min %zu, max %zu, %zu moves)\n", what, mean,
              *least, *most, bytes.size());
}

}  // namespace

int main() {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    std::printf("picker: no pseudo-terminal, nothing measured\n");
    return 0;
  }
  if (pid == 0) RunPicker();

  const size_t picture = DrainUntilQuiet(master, 300);
  std::vector<size_t> right, down;
  for (int i = 0; i < 10; ++i) right.push_back(SendKey(master, "\033[C"));
  for (int i = 0; i < 5; ++i) down.push_back(SendKey(master, "\033[B"));
  SendKey(master, "\r");

  std::printf("picker: drawing the picture and its prompt: %zu bytes\n", picture);
  PrintMoves("right", right);
  PrintMoves("down", down);

  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  close(master);
  return 0;
}
