// The lock files that serial programs keep beside the ports they use: a
// file LCK..ttyUSB0 in /run/lock (or /var/lock) holding the owner's PID as
// ten columns of ASCII. A lock whose process is gone is stale and taken over.
// The lock folder is shared by every local user, so whatever stands at a
// lock's name is outside input: it is looked at without following links or
// blocking, and only a few bytes of it are read.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace qt77 {

// The lock file's name for a device: its path below /dev (links followed)
// with '/' turned into '_': /dev/ttyUSB0 -> LCK..ttyUSB0,
// /dev/pts/3 -> LCK..pts_3; a device outside /dev by its file name.
std::string UucpLockName(const std::string& device);
// The folders where serial programs look for the locks, in order.
std::vector<std::string> DefaultLockFolders();

// A lock file holds at most this many bytes; anything longer is no lock.
inline constexpr size_t kLockFileMaxBytes = 128;

// The PID a lock file's bytes name: ten columns of ASCII (blanks before,
// a newline after), or the four binary bytes of the oldest programs; 0 when
// they name none.
int LockOwnerOf(std::string_view bytes);

// What stands at a lock's name.
struct LockFileRead {
  enum class Kind {
    Missing,   // nothing
    Lock,      // a regular file of a lock's size: `pid` (0 when it names none)
    NotALock,  // something no serial program writes, or that cannot be read: `problem`
  } kind = Kind::Missing;
  int pid = 0;
  std::string problem;  // "is a folder", "is a symbolic link", "cannot be read: ..."
  dev_t device = 0;     // Lock: the file read, for taking it over
  ino_t inode = 0;
};
// Looks at `path` without following a link, without blocking on a FIFO or
// a device, reading at most kLockFileMaxBytes + 1 bytes. Never throws.
LockFileRead ReadLockFile(const std::string& path);

enum class LockState {
  Taken,       // this process holds the lock now
  Held,        // a live process holds it: `pid`
  NoFolder,    // no lock folder can be written: the port goes on without one
  Unreadable,  // something that is no lock stands at its name: `file`, `problem`
};
struct LockAttempt {
  LockState state = LockState::NoFolder;
  int pid = 0;
  std::string file;
  std::string problem;
};

// One lock file, held from Take to Release (or the end of the object).
class UucpLock {
 public:
  explicit UucpLock(std::vector<std::string> folders = DefaultLockFolders());
  ~UucpLock();
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;

  // Takes the lock of `device` in the first folder that exists and can be
  // written, taking over a stale one. Of two processes that take one lock
  // at the same time exactly one gets it; no file of this process's own is
  // left in the folder but the lock it holds. Never throws, never blocks.
  LockAttempt Take(const std::string& device);
  // Removes the lock file this holds, when the file at its name is still
  // the one it made; nothing when it holds none.
  void Release();
  const std::string& path() const { return path_; }

 private:
  std::vector<std::string> folders_;
  std::string path_;
  dev_t device_ = 0;  // the lock file this holds
  ino_t inode_ = 0;
};

}  // namespace qt77
