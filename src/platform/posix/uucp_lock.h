// The lock files that serial programs keep beside the ports they use: a
// file LCK..ttyUSB0 in /run/lock (or /var/lock) holding the owner's PID as
// ten columns of ASCII. A lock whose process is gone is stale and taken over.
#pragma once

#include <string>
#include <vector>

namespace qt77 {

// The lock file's name for a device: its path below /dev (links followed)
// with '/' turned into '_': /dev/ttyUSB0 -> LCK..ttyUSB0,
// /dev/pts/3 -> LCK..pts_3; a device outside /dev by its file name.
std::string UucpLockName(const std::string& device);
// The folders where serial programs look for the locks, in order.
std::vector<std::string> DefaultLockFolders();

enum class LockState {
  Taken,     // this process holds the lock now
  Held,      // a live process holds it: `pid`
  NoFolder,  // no lock folder can be written: the port goes on without one
};
struct LockAttempt {
  LockState state = LockState::NoFolder;
  int pid = 0;
};

// One lock file, held from Take to Release (or the end of the object).
class UucpLock {
 public:
  explicit UucpLock(std::vector<std::string> folders = DefaultLockFolders());
  ~UucpLock();
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;

  // Takes the lock of `device` in the first folder that exists and can be
  // written, removing a stale one first.
  LockAttempt Take(const std::string& device);
  // Removes the lock file this holds; nothing when it holds none.
  void Release();
  const std::string& path() const { return path_; }

 private:
  std::vector<std::string> folders_;
  std::string path_;
};

}  // namespace qt77
