// Which process holds a device file open, as /proc tells (only the
// processes this user may look into).
#pragma once

#include <optional>
#include <string>

namespace qt77 {

struct PortHolder {
  int pid = 0;
  std::string name;  // the command name from /proc/PID/comm
};

// A process other than this one with `device` open; nullopt if none is seen.
std::optional<PortHolder> FindPortHolder(const std::string& device);

}  // namespace qt77
