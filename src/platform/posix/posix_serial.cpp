// The termios serial port: opening with the fixed line settings, exclusive
// access, the modem lines, the receive queue and the poll()-based waits.
#include "platform/posix/posix_serial.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/posix/file_group.h"

namespace qt77 {

struct PosixSerialPort::SavedSettings {
  termios settings{};
  int driver_flags = 0;      // the serial driver's flags found at open
  bool low_latency = false;  // this open asked for low latency: put the flags back
};

namespace {
using SteadyClock = std::chrono::steady_clock;

// How long a write may wait for room in the output queue, and how long a
// close waits for the last command to leave before the old settings return.
constexpr int kWriteRoomMs = 1000;
constexpr int kDrainMs = 100;

// Milliseconds left until the deadline, rounded up so a wait never ends early.
int MsLeft(SteadyClock::time_point deadline) {
  const auto left = deadline - SteadyClock::now();
  if (left <= SteadyClock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// Pseudo-terminals and some virtual ports have no modem lines: they answer
// ENOTTY or EINVAL, which means "nothing to set", not a failure.
bool SetModemLine(int fd, unsigned long request, int line) {
  if (ioctl(fd, request, &line) == 0) return true;
  return errno == ENOTTY || errno == EINVAL;
}

termios RawSettings(const termios& original) {
  termios t = original;
  cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B9600);
  cfsetospeed(&t, B9600);
  return t;
}

// tcsetattr succeeds when any one change took, so the settings are read back
// and every one that matters is checked.
bool SettingsTook(int fd, const termios& wanted) {
  termios got{};
  if (tcgetattr(fd, &got) != 0) return false;
  const tcflag_t cflags = CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD;
  const tcflag_t iflags = IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP;
  const tcflag_t lflags = ICANON | ECHO | ISIG | IEXTEN;
  return (got.c_cflag & cflags) == (wanted.c_cflag & cflags) &&
         (got.c_iflag & iflags) == (wanted.c_iflag & iflags) &&
         (got.c_lflag & lflags) == (wanted.c_lflag & lflags) &&
         (got.c_oflag & OPOST) == (wanted.c_oflag & OPOST) && got.c_cc[VMIN] == 0 &&
         got.c_cc[VTIME] == 0 && cfgetispeed(&got) == B9600 && cfgetospeed(&got) == B9600;
}

// Waits up to `ms` for the output queue to empty, so that restoring other
// line settings does not garble the last bytes on the wire.
void DrainBriefly(int fd, int ms) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
  int pending = 0;
  while (ioctl(fd, TIOCOUTQ, &pending) == 0 && pending > 0 && MsLeft(deadline) > 0) {
    poll(nullptr, 0, 1);
  }
}

// The sysfs file of the adapter's latency timer, named after the device the
// path leads to (a by-id link names no tty); empty when it leads nowhere.
std::string LatencyTimerFile(const std::string& device) {
  std::error_code ec;
  const std::string name = std::filesystem::canonical(device, ec).filename().string();
  if (ec || name.empty()) return {};
  return "/sys/class/tty/" + name + "/device/latency_timer";
}

// The driver's latency timer of a USB adapter, in ms; 0 when it has none.
int LatencyTimerMs(SerialSystem& system, const std::string& file) {
  if (file.empty()) return 0;
  const auto line = system.ReadLine(file);
  return line ? std::atoi(line->c_str()) : 0;
}

std::string SlowAdapterNote(const std::string& device, const std::string& file, int ms) {
  return device + ": the adapter holds received bytes for " + std::to_string(ms) +
         " ms (its latency timer), which makes transfers several times slower; set it to 1 ms: "
         "echo 1 | sudo tee " +
         file + ", or install the udev rule of the README";
}

// Whether `device` is a terminal, asked of a descriptor of its own. Only a
// device that another program holds open is asked, so the open changes no
// modem line; one that does not open (its holder's TIOCEXCL) counts as one.
bool IsTerminal(const std::string& device) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  const bool terminal = isatty(fd) != 0;
  close(fd);
  return terminal;
}

std::string UnseenNote(const std::string& device, int unseen) {
  if (unseen < 0)
    return device +
           ": the processes of other users are hidden here, so a program of theirs that holds "
           "the port is not seen";
  return device + ": " + std::to_string(unseen) +
         " processes of other users could not be looked into, so a program of theirs that "
         "holds the port is not seen";
}
}  // namespace

PosixSerialPort::PosixSerialPort(PosixPortOptions options)
    : system_(options.system != nullptr ? *options.system : own_system_),
      force_(options.force),
      holders_(std::move(options.holders)),
      lock_(std::move(options.lock_folders)),
      saved_(std::make_unique<SavedSettings>()) {}

PosixSerialPort::~PosixSerialPort() { Close(); }

OpenResult PosixSerialPort::Open(const std::string& device) {
  if (TryOpen(device)) return {};
  return {refusal_};
}

bool PosixSerialPort::TryOpen(const std::string& device) {
  Close();
  SettleUnseenNote();
  refusal_ = {};
  received_.clear();
  // A program that holds the port without any lock (cat, a terminal
  // program) would take the replies: it is named before anything is sent.
  if (!force_ && RefusedByHolder(device)) return false;
  // A name that leads nowhere is a missing device, not one that is busy
  // because another program (trying the same name) holds its lock just now.
  struct stat found {};
  if (stat(device.c_str(), &found) != 0 && errno == ENOENT) return FailOpen(ENOENT, device);
  const LockAttempt lock = lock_.Take(device);
  if (lock.state == LockState::Held) {
    refusal_.holder_pid = lock.pid;
    return FailOpen(EBUSY, device);
  }
  // What stands at the lock's name may be anyone's: forced, the port goes
  // on without a lock file, as where no lock folder can be written.
  if (lock.state == LockState::Unreadable && !force_) {
    refusal_.lock_file = lock.file;
    refusal_.lock_problem = lock.problem;
    return FailOpen(kOpenErrorBadLock, device);
  }
  fd_ = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return FailOpen(errno, device);
  // A port that another program holds must not open: the lock keeps out
  // every program that locks its port (root's too); TIOCEXCL keeps out any
  // later open but root's.
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return FailOpen(EBUSY, device);
  if (tcgetattr(fd_, &saved_->settings) != 0 || ioctl(fd_, TIOCEXCL) != 0)
    return FailOpen(errno, device);
  if (!Configure()) return FailOpen(errno != 0 ? errno : EINVAL, device);
  RequestLowLatency(device);
  vanished_ = false;
  opened_ = true;
  return true;
}

bool PosixSerialPort::RefusedByHolder(const std::string& device) {
  const HolderLookup found = holders_ ? *holders_ : LookForHolders(device);
  holders_.reset();
  // /dev/null is held by many but is no port: said as such, not as busy.
  if (found.holder && !IsTerminal(device)) {
    refusal_ = {};
    refusal_.error = ENOTTY;
    return true;
  }
  if (found.holder) {
    refusal_ = {};
    refusal_.error = EBUSY;
    refusal_.holder_pid = found.holder->pid;
    refusal_.holder_name = found.holder->name;
    refusal_.unseen = found.unseen;
    return true;
  }
  // Said only where it may explain what follows: a busy port or a silent device.
  if (found.unseen != 0) unseen_note_ = UnseenNote(device, found.unseen);
  return false;
}

void PosixSerialPort::SettleUnseenNote() {
  if (!unseen_note_.empty() && opened_ && !answered_) Note(unseen_note_);
  unseen_note_.clear();
  opened_ = answered_ = asked_ = false;
}

bool PosixSerialPort::FailOpen(int error, const std::string& device) {
  refusal_.error = error;
  if (error == EBUSY && !unseen_note_.empty()) Note(unseen_note_);
  unseen_note_.clear();
  if (error == EBUSY && refusal_.holder_pid == 0) {
    if (const std::optional<PortHolder> holder = FindPortHolder(device)) {
      refusal_.holder_pid = holder->pid;
      refusal_.holder_name = holder->name;
    }
  } else if (error == EBUSY && refusal_.holder_name.empty()) {
    refusal_.holder_name = ProcessName(refusal_.holder_pid);
  }
  if (error == EACCES || error == EPERM) refusal_.group = FileGroup(device);
  ReleaseThenClose();
  return false;
}

// Without low latency an FTDI adapter holds each reply for its latency
// timer (16 ms), and lock-step pays that on every step. A driver that has no
// such flag (a pseudo-terminal) refuses, which is no failure.
void PosixSerialPort::RequestLowLatency(const std::string& device) {
  saved_->low_latency = false;
  serial_struct info{};
  if (system_.Ioctl(fd_, TIOCGSERIAL, &info) == 0) {
    saved_->driver_flags = info.flags;
    info.flags |= ASYNC_LOW_LATENCY;
    if ((saved_->driver_flags & ASYNC_LOW_LATENCY) == 0)
      saved_->low_latency = system_.Ioctl(fd_, TIOCSSERIAL, &info) == 0;
  }
  const std::string timer_file = LatencyTimerFile(device);
  const int latency_ms = LatencyTimerMs(system_, timer_file);
  if (latency_ms > 1) Note(SlowAdapterNote(device, timer_file, latency_ms));
}

void PosixSerialPort::RestoreDriverFlags() {
  if (!saved_->low_latency) return;
  saved_->low_latency = false;
  serial_struct info{};
  if (system_.Ioctl(fd_, TIOCGSERIAL, &info) != 0) return;
  info.flags = saved_->driver_flags;
  system_.Ioctl(fd_, TIOCSSERIAL, &info);
}

void PosixSerialPort::Note(const std::string& text) {
  if (noted_.insert(text).second) notes_.push_back(text);
}

std::vector<std::string> PosixSerialPort::TakeNotes() {
  SettleUnseenNote();
  std::vector<std::string> taken;
  taken.swap(notes_);
  return taken;
}

bool PosixSerialPort::Configure() {
  const termios wanted = RawSettings(saved_->settings);
  // Linux raises both modem lines at open: the device wants DTR and no RTS.
  if (tcsetattr(fd_, TCSANOW, &wanted) == 0 && SettingsTook(fd_, wanted) &&
      SetModemLine(fd_, TIOCMBIC, TIOCM_RTS) && SetModemLine(fd_, TIOCMBIS, TIOCM_DTR)) {
    return true;
  }
  tcsetattr(fd_, TCSANOW, &saved_->settings);
  ioctl(fd_, TIOCNXCL);
  return false;
}

void PosixSerialPort::Close() {
  if (fd_ < 0) return;
  if (!vanished_) {
    DrainBriefly(fd_, kDrainMs);
    RestoreDriverFlags();
    tcsetattr(fd_, TCSANOW, &saved_->settings);
    // The exclusive mark lives as long as the terminal, which may outlive
    // this open (a pseudo-terminal whose other side stays): take it back.
    ioctl(fd_, TIOCNXCL);
  }
  ReleaseThenClose();
  vanished_ = false;
  saved_->low_latency = false;
  received_.clear();
}

// The lock file goes while the port is still open: a pseudo-terminal's
// number is free for the next one once the last descriptor closes, and a
// lock still there then would refuse that new terminal as held by this
// (live) process.
void PosixSerialPort::ReleaseThenClose() {
  lock_.Release();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void PosixSerialPort::NoteError() {
  if (errno == EIO || errno == ENXIO || errno == ENODEV) vanished_ = true;
}

bool PosixSerialPort::WaitWritable(int timeout_ms) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    pollfd p{fd_, POLLOUT, 0};
    const int r = poll(&p, 1, MsLeft(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      vanished_ = true;
      return false;
    }
    return true;
  }
}

bool PosixSerialPort::Write(std::string_view bytes) {
  if (fd_ < 0 || vanished_) return false;
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      asked_ = true;
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      if (!WaitWritable(kWriteRoomMs)) return false;
    } else {
      NoteError();
      return false;
    }
  }
  return true;
}

// The queue is asked by reading it: what has come moves into received_ at
// once, so that the read that takes the next reply needs no second call.
int PosixSerialPort::Waiting() {
  if (fd_ < 0 || vanished_) return -1;
  bool failed = false;
  if (received_.empty() && !Fill(false, &failed) && failed) return -1;
  return static_cast<int>(received_.size());
}

int PosixSerialPort::Pending() {
  if (fd_ < 0 || vanished_) return -1;
  return static_cast<int>(received_.size());
}

bool PosixSerialPort::Fill(bool after_poll, bool* failed) {
  unsigned char bytes[kReadChunk];
  for (;;) {
    const ssize_t n = read(fd_, bytes, sizeof bytes);
    if (n > 0) {
      received_.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
      answered_ = answered_ || asked_;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    // Raw with VMIN 0 an empty queue reads nothing; after poll() said
    // something came, nothing is a hang-up.
    if (n == 0 && after_poll) vanished_ = true;
    if (n < 0 && errno != EAGAIN) NoteError();
    if (failed != nullptr) *failed = vanished_ || (n < 0 && errno != EAGAIN);
    return false;
  }
}

int PosixSerialPort::ReadByte() {
  if (fd_ < 0 || vanished_) return -1;
  if (received_.empty() && !Fill(false)) return -1;
  const auto byte = static_cast<unsigned char>(received_.front());
  received_.erase(0, 1);
  return byte;
}

WaitResult PosixSerialPort::WaitForByte(int timeout_ms) {
  if (fd_ < 0 || vanished_) return WaitResult::Failed;
  if (!received_.empty()) return WaitResult::Ready;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    const int r = poll(&p, 1, MsLeft(deadline));
    if (r < 0 && errno != EINTR) return WaitResult::Failed;
    if (r == 0) return WaitResult::Timeout;
    if (r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
      // One read takes what has come: the reply and anything behind it.
      if (Fill(true)) return WaitResult::Ready;
      if (vanished_ || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        vanished_ = true;
        return WaitResult::Failed;
      }
    }
    if (MsLeft(deadline) == 0) return WaitResult::Timeout;
  }
}

}  // namespace qt77
