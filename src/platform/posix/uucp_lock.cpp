// Taking a lock file without a race: the PID is written to a file of this
// process's own (unnamed, where the system has such files), which is then
// linked to the lock's name; the link fails when another process has the
// lock, and nobody ever reads a lock that is half written. A stale lock is
// replaced by a rename while its file is held with flock and seen to be
// still at the lock's name, so only the file found stale is ever replaced.
#include "platform/posix/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace qt77 {

namespace {
namespace fs = std::filesystem;

// The system's text for `error`; strerror is not safe on many threads.
std::string SystemText(int error) { return std::generic_category().message(error); }

bool WritableFolder(const std::string& folder) {
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         access(folder.c_str(), W_OK | X_OK) == 0;
}

LockFileRead NotALock(std::string problem) {
  LockFileRead read;
  read.kind = LockFileRead::Kind::NotALock;
  read.problem = std::move(problem);
  return read;
}

// Why a file of this kind and size is no lock file; empty when it may be one.
std::string NoLockBecause(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (S_ISFIFO(st.st_mode)) return "is a FIFO";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_size > static_cast<off_t>(kLockFileMaxBytes))
    return "is " + std::to_string(st.st_size) + " bytes long, more than a lock file holds";
  return {};
}

// At most kLockFileMaxBytes + 1 bytes of `fd`; nullopt when reading fails.
std::optional<std::string> ReadFew(int fd) {
  char bytes[kLockFileMaxBytes + 1];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = read(fd, bytes + got, sizeof bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return std::string(bytes, got);
}

LockFileRead ReadOpenLock(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return NotALock("cannot be read: " + SystemText(errno));
  // The name may have been given to another file since it was looked at.
  if (std::string problem = NoLockBecause(st); !problem.empty()) return NotALock(problem);
  const std::optional<std::string> bytes = ReadFew(fd);
  if (!bytes) return NotALock("cannot be read: " + SystemText(errno));
  if (bytes->size() > kLockFileMaxBytes) return NotALock("is longer than a lock file");
  LockFileRead read;
  read.kind = LockFileRead::Kind::Lock;
  read.pid = LockOwnerOf(*bytes);
  read.device = st.st_dev;
  read.inode = st.st_ino;
  return read;
}

// A lock file read and still open (fd -1 when it is no lock).
struct OpenLock {
  LockFileRead read;
  int fd = -1;
  OpenLock() = default;
  OpenLock(OpenLock&& other) noexcept : read(std::move(other.read)), fd(other.fd) { other.fd = -1; }
  OpenLock& operator=(OpenLock&&) = delete;
  ~OpenLock() {
    if (fd >= 0) close(fd);
  }
};

OpenLock OpenLockFile(const std::string& path) {
  OpenLock found;
  struct stat seen {};
  if (lstat(path.c_str(), &seen) != 0) {
    if (errno != ENOENT) found.read = NotALock("cannot be read: " + SystemText(errno));
    return found;
  }
  // Nothing that is no lock is opened: opening a device can do things.
  if (std::string problem = NoLockBecause(seen); !problem.empty()) {
    found.read = NotALock(problem);
    return found;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT)
      found.read =
          NotALock(errno == ELOOP ? "is a symbolic link" : "cannot be read: " + SystemText(errno));
    return found;
  }
  found.read = ReadOpenLock(fd);
  if (found.read.kind == LockFileRead::Kind::Lock) {
    found.fd = fd;
  } else {
    close(fd);
  }
  return found;
}

bool Alive(int pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// A takeover that keeps finding the lock changed gives up after this many
// rounds, as held by another program.
constexpr int kTakeAttempts = 20;

bool SameFile(const struct stat& st, dev_t device, ino_t inode) {
  return st.st_dev == device && st.st_ino == inode;
}

// This process's own lock file before it stands at the lock's name: an
// unnamed file in the folder (nothing is left behind by any way out), or,
// where the system has none, or a name is needed, a temporary name removed
// when this ends.
class OwnFile {
 public:
  static OwnFile Unnamed(const std::string& folder) {
    OwnFile own;
    own.fd_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (own.fd_ < 0) return Named(folder);
    return own.WritePid() ? std::move(own) : OwnFile();
  }
  static OwnFile Named(const std::string& folder) {
    OwnFile own;
    std::string name = folder + "/LTMP.XXXXXX";
    own.fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (own.fd_ < 0) return own;
    own.name_ = std::move(name);
    return own.WritePid() ? std::move(own) : OwnFile();
  }
  OwnFile() = default;
  OwnFile(OwnFile&& other) noexcept : fd_(other.fd_), name_(std::move(other.name_)) {
    other.fd_ = -1;
    other.name_.clear();
  }
  OwnFile& operator=(OwnFile&&) = delete;
  ~OwnFile() {
    if (!name_.empty()) unlink(name_.c_str());
    if (fd_ >= 0) close(fd_);
  }

  bool ok() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }
  // The name is no longer this process's file: it is not removed at the end.
  void Forget() { name_.clear(); }
  // Gives the file the lock's name: 0, or the errno (EEXIST: a lock is there).
  int LinkTo(const std::string& lock) const {
    const int done = name_.empty()
                         ? linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(fd_)).c_str(),
                                  AT_FDCWD, lock.c_str(), AT_SYMLINK_FOLLOW)
                         : link(name_.c_str(), lock.c_str());
    return done == 0 ? 0 : errno;
  }
  bool Identify(dev_t& device, ino_t& inode) const {
    struct stat st {};
    if (fstat(fd_, &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
  }

 private:
  bool WritePid() {
    fchmod(fd_, 0644);  // other serial programs read the lock
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
    return write(fd_, text, static_cast<size_t>(length)) == length;
  }

  int fd_ = -1;
  std::string name_;
};

enum class Takeover { Taken, Again, Busy, Refused };

// Puts `own` (named) over the stale lock open as `stale`. Every taker holds
// the stale file's flock from the check that the lock's name still leads to
// it until its own file has replaced it, so a second taker that found the
// same stale file sees, once it has the flock, that the name has moved on.
// The stale file stays open meanwhile, so its inode is not given to
// another file.
Takeover ReplaceStale(OwnFile& own, const std::string& lock, int stale) {
  if (flock(stale, LOCK_EX | LOCK_NB) != 0)
    return errno == EWOULDBLOCK ? Takeover::Busy : Takeover::Refused;
  struct stat now {
  }, held{};
  if (lstat(lock.c_str(), &now) != 0 || fstat(stale, &held) != 0 ||
      !SameFile(now, held.st_dev, held.st_ino))
    return Takeover::Again;
  if (rename(own.name().c_str(), lock.c_str()) != 0) return Takeover::Refused;
  own.Forget();  // the name is the lock now
  return Takeover::Taken;
}

LockAttempt Unreadable(const std::string& lock, std::string problem) {
  return {LockState::Unreadable, 0, lock, std::move(problem)};
}

// The lock file this process holds, by its device and inode.
struct HeldFile {
  dev_t device = 0;
  ino_t inode = 0;
};

// Gives `own` the name `lock`, taking over a stale lock found there; `held`
// is the file that then holds the lock.
LockAttempt Acquire(const std::string& folder, const OwnFile& own, const std::string& lock,
                    HeldFile& held) {
  for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
    const int error = own.LinkTo(lock);
    if (error == 0) {
      own.Identify(held.device, held.inode);
      return {LockState::Taken, 0, lock, ""};
    }
    if (error != EEXIST) return {LockState::NoFolder, 0, "", ""};
    const OpenLock found = OpenLockFile(lock);
    if (found.read.kind == LockFileRead::Kind::Missing) continue;
    if (found.read.kind == LockFileRead::Kind::NotALock)
      return Unreadable(lock, found.read.problem);
    const int pid = found.read.pid;
    if (pid != 0 && (pid == getpid() || Alive(pid))) return {LockState::Held, pid, lock, ""};
    OwnFile named = OwnFile::Named(folder);
    if (!named.ok()) return {LockState::NoFolder, 0, "", ""};
    switch (ReplaceStale(named, lock, found.fd)) {
      case Takeover::Taken:
        named.Identify(held.device, held.inode);
        return {LockState::Taken, 0, lock, ""};
      case Takeover::Busy:
        usleep(1000);  // another program is taking it over this moment
        continue;
      case Takeover::Again:
        continue;
      case Takeover::Refused:
        return Unreadable(
            lock, "is stale (its process is gone) but cannot be replaced: " + SystemText(errno));
    }
  }
  return {LockState::Held, 0, lock, ""};
}
}  // namespace

int LockOwnerOf(std::string_view bytes) {
  if (bytes.size() == sizeof(int) && bytes.find('\n') == std::string_view::npos) {
    int pid = 0;
    std::memcpy(&pid, bytes.data(), sizeof pid);
    if (pid > 0) return pid;
  }
  const size_t start = bytes.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return 0;
  int pid = 0;
  const char* end = bytes.data() + bytes.size();
  const auto [stop, error] = std::from_chars(bytes.data() + start, end, pid);
  return error == std::errc() && pid > 0 ? pid : 0;
}

LockFileRead ReadLockFile(const std::string& path) { return OpenLockFile(path).read; }

std::string UucpLockName(const std::string& device) {
  std::error_code ec;
  fs::path real = fs::canonical(device, ec);
  if (ec) real = fs::path(device).lexically_normal();
  std::string name = real.string();
  if (name.rfind("/dev/", 0) == 0) {
    name.erase(0, 5);
  } else {
    name = real.filename().string();
  }
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return "LCK.." + name;
}

std::vector<std::string> DefaultLockFolders() { return {"/run/lock", "/var/lock"}; }

UucpLock::UucpLock(std::vector<std::string> folders) : folders_(std::move(folders)) {}

UucpLock::~UucpLock() { Release(); }

LockAttempt UucpLock::Take(const std::string& device) {
  Release();
  for (const std::string& folder : folders_) {
    if (!WritableFolder(folder)) continue;
    const OwnFile own = OwnFile::Unnamed(folder);
    if (!own.ok()) return {LockState::NoFolder, 0, "", ""};
    HeldFile held;
    const LockAttempt attempt = Acquire(folder, own, folder + "/" + UucpLockName(device), held);
    if (attempt.state == LockState::Taken) {
      path_ = attempt.file;
      device_ = held.device;
      inode_ = held.inode;
    }
    return attempt;
  }
  return {LockState::NoFolder, 0, "", ""};
}

void UucpLock::Release() {
  if (path_.empty()) return;
  // Only the file this process put there is removed.
  struct stat st {};
  if (lstat(path_.c_str(), &st) == 0 && SameFile(st, device_, inode_)) unlink(path_.c_str());
  path_.clear();
}

}  // namespace qt77
