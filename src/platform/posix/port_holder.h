// Which processes hold a device file open, as /proc tells: only the
// processes this user may look into, so the lookup also says how many it
// could not see.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qt77 {

struct PortHolder {
  int pid = 0;
  std::string name;  // the command name from /proc/PID/comm
};

struct HolderLookup {
  // A process other than this one with the device open.
  std::optional<PortHolder> holder;
  // For a pseudo-terminal: the process holding its other end, which plays
  // the device (a simulator keeping the far side open); it is no holder even
  // when it keeps this end open too.
  std::optional<PortHolder> far_side;
  // Processes whose open files could not be looked into (another user's);
  // -1 when /proc hides the other users' processes altogether (hidepid).
  int unseen = 0;
};

HolderLookup LookForHolders(const std::string& device);
// The lookups of all `devices`, in their order, from one pass over the
// process table.
std::vector<HolderLookup> LookForHolders(const std::vector<std::string>& devices);
// The holder, or the far side of a pseudo-terminal when nobody else holds
// it; nullopt if none is seen.
std::optional<PortHolder> FindPortHolder(const std::string& device);
// The command name of a process; empty when it cannot be read.
std::string ProcessName(int pid);

}  // namespace qt77
