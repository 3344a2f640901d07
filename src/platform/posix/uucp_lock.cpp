// Taking a lock file without a race: the PID is written to a file of this
// process's own, which is then hard-linked to the lock's name; the link
// fails when another process has the lock, and nobody ever reads a lock
// that is half written.
#include "platform/posix/uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace qt77 {

namespace {
namespace fs = std::filesystem;

bool WritableFolder(const std::string& folder) {
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         access(folder.c_str(), W_OK | X_OK) == 0;
}

// The PID a lock file names: ten columns of ASCII, or the four binary bytes
// of the oldest programs; 0 when it names none.
int LockOwner(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() == sizeof(int) && text.find('\n') == std::string::npos) {
    int pid = 0;
    text.copy(reinterpret_cast<char*>(&pid), sizeof pid);
    return pid > 0 ? pid : 0;
  }
  int pid = 0;
  return std::sscanf(text.c_str(), "%d", &pid) == 1 && pid > 0 ? pid : 0;
}

bool Alive(int pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// A file of this process in `folder` holding its PID; empty on failure.
std::string WriteOwnFile(const std::string& folder) {
  std::string own = folder + "/LTMP.XXXXXX";
  const int fd = mkostemp(own.data(), O_CLOEXEC);
  if (fd < 0) return {};
  fchmod(fd, 0644);  // other serial programs read the lock
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
  const bool written = write(fd, text, static_cast<size_t>(length)) == length;
  if (close(fd) != 0 || !written) {
    unlink(own.c_str());
    return {};
  }
  return own;
}

// Links `own` to `lock`: Taken, Held by a live owner, or NoFolder when the
// folder refuses. A stale lock is removed and the link tried again.
LockAttempt LinkLock(const std::string& own, const std::string& lock) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (link(own.c_str(), lock.c_str()) == 0) return {LockState::Taken, 0};
    if (errno != EEXIST) return {LockState::NoFolder, 0};
    const int owner = LockOwner(lock);
    if (owner != 0 && (owner == getpid() || Alive(owner))) return {LockState::Held, owner};
    unlink(lock.c_str());  // its process is gone
  }
  return {LockState::Held, 0};
}
}  // namespace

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
    const std::string own = WriteOwnFile(folder);
    if (own.empty()) return {LockState::NoFolder, 0};
    const std::string lock = folder + "/" + UucpLockName(device);
    const LockAttempt attempt = LinkLock(own, lock);
    unlink(own.c_str());
    if (attempt.state == LockState::Taken) path_ = lock;
    return attempt;
  }
  return {LockState::NoFolder, 0};
}

void UucpLock::Release() {
  if (path_.empty()) return;
  // Only a lock that is still this process's own is removed.
  if (LockOwner(path_) == getpid()) unlink(path_.c_str());
  path_.clear();
}

}  // namespace qt77
