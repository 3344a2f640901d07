// stat(2) of a device name.
#include "platform/posix/device_number.h"

#include <sys/stat.h>

namespace qt77 {

std::optional<uint64_t> CharDeviceNumber(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_rdev);
}

}  // namespace qt77
