// The calls a serial port makes to the system when it opens and closes a
// device beyond the file itself: the serial driver's flags (ioctl) and the
// adapter's attributes in sysfs. Tests put a fake here to see what is asked
// and to answer as a USB adapter's driver would.
#pragma once

#include <optional>
#include <string>

namespace qt77 {

class SerialSystem {
 public:
  virtual ~SerialSystem() = default;
  // ioctl(2): 0 on success, -1 with errno set.
  virtual int Ioctl(int fd, unsigned long request, void* arg);
  // The first line of a small text file (a sysfs attribute); nullopt when it
  // cannot be read.
  virtual std::optional<std::string> ReadLine(const std::string& path);
};

}  // namespace qt77
