// The machine's device files for waiting and watching: glob(3) for the
// names, open(2) to try a port, realpath(3) for a board's identity, and
// inotify on the names' folders to wake up when a device comes or goes.
#pragma once

#include <string>

#include "platform/port_presence.h"

namespace qt77 {

// Whether the device file `path` can be opened for reading and writing now.
bool DeviceFileOpenable(const std::string& path);

class PosixPortPresence : public PortPresence {
 public:
  std::vector<std::string> Present(const std::vector<std::string>& names) override;
  bool Openable(const std::string& path) override;
  std::string Identity(const std::string& path) override;
  void AwaitChange(const std::vector<std::string>& names, int most_ms) override;
};

}  // namespace qt77
