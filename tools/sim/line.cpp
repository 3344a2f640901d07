// The simulator's line: pseudo-terminal or device set-up, stop signals, the
// waits and the pacing of a 10-bit-per-byte serial line.
#include "line.h"

#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace qt77sim {

namespace {
// The one piece of process-wide state: a signal handler can reach nothing
// else. The pipe wakes a wait that is already blocked.
volatile std::sig_atomic_t stop_requested = 0;
int wake_pipe[2] = {-1, -1};

void OnStopSignal(int) {
  stop_requested = 1;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(wake_pipe[1], &byte, 1);
}

bool MakeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

std::string Failure(const std::string& what) { return what + ": " + std::strerror(errno); }

// 1 when fd is readable, 0 at the deadline or on a stop request, -1 on error.
int WaitReadable(int fd, SimClock::time_point deadline) {
  for (;;) {
    if (stop_requested) return 0;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(wake_pipe[0], &set);
    if (fd >= 0) FD_SET(fd, &set);
    timespec ts{};
    const bool forever = deadline == SimClock::time_point::max();
    if (!forever) {
      const auto left = std::max(deadline - SimClock::now(), SimClock::duration::zero());
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      ts.tv_sec = static_cast<time_t>(ns / 1000000000);
      ts.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    const int r = pselect(std::max(fd, wake_pipe[0]) + 1, &set, nullptr, nullptr,
                          forever ? nullptr : &ts, nullptr);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0 || FD_ISSET(wake_pipe[0], &set)) return 0;
    return 1;
  }
}

// 1 when fd has room for bytes, 0 on a stop request, -1 on error.
int WaitWritable(int fd) {
  for (;;) {
    if (stop_requested) return 0;
    fd_set readers, writers;
    FD_ZERO(&readers);
    FD_ZERO(&writers);
    FD_SET(wake_pipe[0], &readers);
    FD_SET(fd, &writers);
    const int r =
        pselect(std::max(fd, wake_pipe[0]) + 1, &readers, &writers, nullptr, nullptr, nullptr);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    return FD_ISSET(wake_pipe[0], &readers) ? 0 : 1;
  }
}

// The line is non-blocking: a line that nobody reads fills up, and the wait
// for room then ends on a stop request instead of holding the simulator.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN && WaitWritable(fd) == 1) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}
}  // namespace

void InstallStopSignals() {
  if (pipe(wake_pipe) != 0) std::abort();
  fcntl(wake_pipe[0], F_SETFD, FD_CLOEXEC);
  fcntl(wake_pipe[1], F_SETFD, FD_CLOEXEC);
  fcntl(wake_pipe[1], F_SETFL, O_NONBLOCK);
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return stop_requested != 0; }

Line::~Line() { Close(); }

bool Line::CreatePty(std::string& error) {
  fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0 ||
      fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK) != 0) {
    error = Failure("cannot create a pseudo-terminal");
    return false;
  }
  const char* name = ptsname(fd_);
  if (name == nullptr) {
    error = Failure("cannot name the pseudo-terminal");
    return false;
  }
  path_ = name;
  // Holding the client's side open keeps the terminal alive while no client
  // has it, so a client can close and open it again; raw from the start so
  // nothing echoes before the client sets its own modes.
  held_fd_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (held_fd_ < 0 || !MakeRaw(held_fd_)) {
    error = Failure("cannot open " + path_);
    return false;
  }
  return true;
}

bool Line::OpenDevice(const std::string& path, std::string& error) {
  path_ = path;
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0 || !MakeRaw(fd_)) {
    error = Failure("cannot open " + path);
    return false;
  }
  return true;
}

void Line::SetBaud(int baud) {
  using namespace std::chrono;
  byte_time_ = baud > 0 ? duration_cast<SimClock::duration>(nanoseconds(10000000000LL / baud))
                        : SimClock::duration::zero();
}

void Line::Close() {
  if (fd_ >= 0) close(fd_);
  if (held_fd_ >= 0) close(held_fd_);
  fd_ = held_fd_ = -1;
}

bool Line::Read(std::vector<unsigned char>& bytes, SimClock::time_point deadline) {
  const int ready = WaitReadable(fd_, deadline);
  if (ready < 0) return false;
  if (ready == 0) return true;
  unsigned char buffer[512];
  ssize_t n = read(fd_, buffer, sizeof buffer);
  while (n < 0 && errno == EINTR) n = read(fd_, buffer, sizeof buffer);
  if (n < 0 && errno == EAGAIN) return true;  // readable, but nothing came after all
  if (n <= 0) return false;                   // the other side has gone
  bytes.insert(bytes.end(), buffer, buffer + n);
  return true;
}

SimClock::time_point Line::Arrival(SimClock::time_point read_at) {
  if (byte_time_ == SimClock::duration::zero()) return read_at;
  line_free_ = std::max(read_at, line_free_) + byte_time_;
  return line_free_;
}

void Line::SleepUntil(SimClock::time_point when) {
  if (SimClock::now() < when) WaitReadable(-1, when);
}

bool Line::Send(const std::vector<unsigned char>& bytes, int gap_ms, SimClock::time_point start) {
  // Deadlines count from `start`, so the lateness of one wake-up does not
  // add up over a transfer.
  if (gap_ms == 0) {
    SleepUntil(start + byte_time_ * static_cast<int>(bytes.size()));
    return WriteAll(fd_, bytes.data(), bytes.size());
  }
  const auto step = byte_time_ + std::chrono::milliseconds(gap_ms);
  for (size_t i = 0; i < bytes.size(); ++i) {
    SleepUntil(start + byte_time_ + step * static_cast<int>(i));
    if (!WriteAll(fd_, &bytes[i], 1)) return false;
  }
  return true;
}

}  // namespace qt77sim
