// The real system calls behind SerialSystem.
#include "platform/posix/serial_system.h"

#include <sys/ioctl.h>

#include <fstream>

namespace qt77 {

// Passes driver requests straight to ioctl and reads the first line of a text file, giving nullopt
// when the file is missing or empty.
int SerialSystem::Ioctl(int fd, unsigned long request, void* arg) {
  return ioctl(fd, request, arg);
}

std::optional<std::string> SerialSystem::ReadLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return line;
}

}  // namespace qt77
