// Keys from standard input, with the terminal's echo and line editing off.
#include "platform/posix/line_input.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace qt77 {

// Switches a terminal to key-by-key input for the object's lifetime. The constructor fills saved_
// only once the new settings are accepted, so the destructor restores only what was changed.
struct LineInput::Saved {
  termios settings;
};

LineInput::LineInput(int fd) : fd_(fd) {
  termios settings{};
  if (isatty(fd_) == 0 || tcgetattr(fd_, &settings) != 0) return;
  const termios original = settings;
  settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // With ICRNL off Enter arrives as \r, not \n; with IXON off Ctrl-S and Ctrl-Q arrive as bytes.
  settings.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IXON));
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &settings) == 0) saved_ = std::make_unique<Saved>(Saved{original});
}

LineInput::~LineInput() {
  if (saved_) tcsetattr(fd_, TCSANOW, &saved_->settings);
}

LineInput::Result LineInput::Wait(int timeout_ms, std::string& bytes) {
  pollfd fd{fd_, POLLIN, 0};
  const int n = poll(&fd, 1, timeout_ms);
  // A signal ends the wait early as a Timeout, possibly before timeout_ms has passed.
  if (n < 0) return errno == EINTR ? Result::Timeout : Result::End;
  if (n == 0) return Result::Timeout;
  char buffer[256];
  ssize_t got = read(fd_, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return Result::Timeout;
  if (got <= 0) return Result::End;
  bytes.append(buffer, static_cast<size_t>(got));
  return Result::Bytes;
}

}  // namespace qt77
