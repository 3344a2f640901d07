// Device files found by glob(3), tried by open(2), woken by inotify(7).
#include "platform/posix/posix_presence.h"

#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qt77 {

namespace {
// Expands name patterns to the character devices present now, tries whether one opens, and sleeps
// until a folder holding such names changes. Nothing is kept between calls: each AwaitChange sets
// up its own watches, so it notices only changes made after that, and most_ms bounds the wait.
bool IsCharacterDevice(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Every existing path that `pattern` matches; a name without wildcards
// matches itself when it exists.
std::vector<std::string> Matches(const std::string& pattern) {
  std::vector<std::string> found;
  glob_t g{};
  if (glob(pattern.c_str(), 0, nullptr, &g) == 0) {
    for (size_t i = 0; i < g.gl_pathc; ++i) found.emplace_back(g.gl_pathv[i]);
  }
  globfree(&g);
  return found;
}

// The folder of a name, up to its first wildcard.
std::string FolderOf(const std::string& name) {
  // "/dev/ttyUSB*" is cut to "/dev/ttyUSB" and gives "/dev"; a name without a wildcard is kept
  // whole before its last part is dropped.
  const std::string fixed = name.substr(0, name.find_first_of("*?["));
  const size_t slash = fixed.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : fixed.substr(0, slash);
}
}  // namespace

std::vector<std::string> PosixPortPresence::Present(const std::vector<std::string>& names) {
  std::vector<std::string> present;
  for (const std::string& name : names) {
    for (const std::string& path : Matches(name)) {
      // A device matched by two patterns is listed once, at its first match.
      if (IsCharacterDevice(path) &&
          std::find(present.begin(), present.end(), path) == present.end())
        present.push_back(path);
    }
  }
  return present;
}

bool DeviceFileOpenable(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a serial line's carrier; O_NOCTTY keeps the device
  // from becoming the controlling terminal.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool PosixPortPresence::Openable(const std::string& path) { return DeviceFileOpenable(path); }

std::string PosixPortPresence::Identity(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) != nullptr ? std::string(real) : path;
}

void PosixPortPresence::AwaitChange(const std::vector<std::string>& names, int most_ms) {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    usleep(static_cast<useconds_t>(most_ms) * 1000);
    return;
  }
  // IN_ATTRIB also wakes the wait when a device file that already exists changes its permissions
  // or owner.
  constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM;
  for (const std::string& name : names) inotify_add_watch(fd, FolderOf(name).c_str(), kEvents);
  pollfd p{fd, POLLIN, 0};
  // The events are left unread, since any one ends the wait; closing the descriptor drops them and
  // the watches.
  poll(&p, 1, most_ms);
  close(fd);
}

}  // namespace qt77
