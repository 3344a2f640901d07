// Scans /proc/*/fd for a descriptor that names the device file.
#include "platform/posix/port_holder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qt77 {

namespace {
namespace fs = std::filesystem;

bool HoldsOpen(const fs::path& process, const fs::path& device) {
  std::error_code ec;
  for (const fs::directory_entry& fd : fs::directory_iterator(process / "fd", ec)) {
    std::error_code link_ec;
    if (fs::read_symlink(fd.path(), link_ec) == device) return true;
  }
  return false;
}

std::string CommandName(const fs::path& process) {
  std::ifstream in(process / "comm");
  std::string name;
  std::getline(in, name);
  return name;
}
}  // namespace

std::optional<PortHolder> FindPortHolder(const std::string& device) {
  std::error_code ec;
  const fs::path target = fs::canonical(device, ec);
  if (ec) return std::nullopt;
  const std::string self = std::to_string(getpid());
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
    if (HoldsOpen(entry.path(), target))
      return PortHolder{std::atoi(pid.c_str()), CommandName(entry.path())};
  }
  return std::nullopt;
}

}  // namespace qt77
