// libFuzzer target for the lock-file reader: any bytes at a lock's name
// (written to a scratch file each run) are read without touching memory out
// of bounds; a file longer than a lock file is refused, any other is read
// as a lock naming the PID its bytes name, and that PID is positive or 0.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/posix/uucp_lock.h"

namespace {

[[noreturn]] void Fail(const char* what, size_t size, int got) {
  std::fprintf(stderr, "%s: %zu bytes, %d\n", what, size, got);
  std::abort();
}

// One scratch file for the whole run, in memory where the system has a
// folder for that, kept open and removed at the run's end.
struct Scratch {
  Scratch() {
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(folder) + "/qt77-lock-fuzz.XXXXXX";
    fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) std::abort();
  }
  ~Scratch() { unlink(path.c_str()); }
  void Hold(const uint8_t* data, size_t size) const {
    if (ftruncate(fd, static_cast<off_t>(size)) != 0 ||
        (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
      std::abort();
  }
  std::string path;
  int fd = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int owner = qt77::LockOwnerOf(bytes);
  if (owner < 0) Fail("negative owner", size, owner);
  static const Scratch scratch;
  scratch.Hold(data, size);
  const qt77::LockFileRead read = qt77::ReadLockFile(scratch.path);
  if (size > qt77::kLockFileMaxBytes) {
    if (read.kind != qt77::LockFileRead::Kind::NotALock) Fail("long file read", size, read.pid);
    return 0;
  }
  if (read.kind != qt77::LockFileRead::Kind::Lock) Fail("lock refused", size, 0);
  if (read.pid != owner) Fail("pid differs from its bytes'", size, read.pid);
  return 0;
}
