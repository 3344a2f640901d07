// Scans /proc/*/fd for descriptors that name the device file, and for the
// pseudo-terminal masters (/dev/ptmx) whose tty-index is the device's.
#include "platform/posix/port_holder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace qt77 {

namespace {
namespace fs = std::filesystem;

// The devices looked for: each one's real path and pseudo-terminal index,
// and the indices of the devices behind each real path.
struct Targets {
  std::vector<fs::path> paths;  // empty where the name resolves to nothing
  std::vector<int> pts;
  std::unordered_map<std::string, std::vector<size_t>> by_path;
  bool any_pts = false;
};

// The N of /dev/pts/N, or -1.
int PtsIndex(const fs::path& device) {
  const std::string text = device.string();
  const std::string prefix = "/dev/pts/";
  if (text.rfind(prefix, 0) != 0) return -1;
  const std::string number = text.substr(prefix.size());
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(number.c_str());
}

Targets TargetsOf(const std::vector<std::string>& devices) {
  Targets targets;
  for (size_t i = 0; i < devices.size(); ++i) {
    std::error_code ec;
    const fs::path real = fs::canonical(devices[i], ec);
    targets.paths.push_back(ec ? fs::path() : real);
    targets.pts.push_back(ec ? -1 : PtsIndex(real));
    targets.any_pts = targets.any_pts || targets.pts.back() >= 0;
    if (!ec) targets.by_path[real.string()].push_back(i);
  }
  return targets;
}

// The tty-index that /proc/PID/fdinfo/FD gives for a master, or -1.
int MasterIndex(const fs::path& process, const fs::path& fd) {
  std::ifstream in(process / "fdinfo" / fd.filename());
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("tty-index:", 0) == 0) return std::atoi(line.c_str() + 10);
  }
  return -1;
}

enum class Holds : uint8_t { Nothing, Device, FarSide };

// What one process holds of each target; false when its open files cannot
// be looked into (another user's process).
bool WhatItHolds(const fs::path& process, const Targets& targets, std::vector<Holds>& holds) {
  std::error_code ec;
  fs::directory_iterator fds(process / "fd", ec);
  if (ec) return ec != std::errc::permission_denied;
  for (const fs::directory_entry& fd : fds) {
    std::error_code link_ec;
    const fs::path target = fs::read_symlink(fd.path(), link_ec);
    if (const auto found = targets.by_path.find(target.string()); found != targets.by_path.end()) {
      for (const size_t i : found->second)
        if (holds[i] == Holds::Nothing) holds[i] = Holds::Device;
    }
    if (!targets.any_pts || target.filename() != "ptmx") continue;
    // The far side plays the device, even where the process holds this end too.
    const int master = MasterIndex(process, fd.path());
    for (size_t i = 0; i < targets.pts.size(); ++i)
      if (master >= 0 && targets.pts[i] == master) holds[i] = Holds::FarSide;
  }
  return true;
}

std::string CommandName(const fs::path& process) {
  std::ifstream in(process / "comm");
  std::string name;
  std::getline(in, name);
  return name;
}

bool ProcHidesOthers() { return getuid() != 0 && !fs::exists("/proc/1"); }
}  // namespace

std::vector<HolderLookup> LookForHolders(const std::vector<std::string>& devices) {
  std::vector<HolderLookup> found(devices.size());
  const Targets targets = TargetsOf(devices);
  if (targets.by_path.empty()) return found;
  const std::string self = std::to_string(getpid());
  std::error_code ec;
  std::vector<Holds> holds(devices.size());
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
    std::fill(holds.begin(), holds.end(), Holds::Nothing);
    const bool seen = WhatItHolds(entry.path(), targets, holds);
    std::optional<PortHolder> holder;  // read only for a process that holds one
    for (size_t i = 0; i < devices.size(); ++i) {
      if (targets.paths[i].empty()) continue;
      if (!seen) ++found[i].unseen;
      if (holds[i] == Holds::Nothing) continue;
      if (!holder) holder = PortHolder{std::atoi(pid.c_str()), CommandName(entry.path())};
      std::optional<PortHolder>& slot =
          holds[i] == Holds::FarSide ? found[i].far_side : found[i].holder;
      if (!slot) slot = holder;
    }
  }
  if (ProcHidesOthers()) {
    for (size_t i = 0; i < devices.size(); ++i)
      if (!targets.paths[i].empty()) found[i].unseen = -1;
  }
  return found;
}

HolderLookup LookForHolders(const std::string& device) {
  return LookForHolders(std::vector<std::string>{device}).front();
}

std::optional<PortHolder> FindPortHolder(const std::string& device) {
  HolderLookup found = LookForHolders(device);
  return found.holder ? found.holder : found.far_side;
}

std::string ProcessName(int pid) {
  return pid > 0 ? CommandName(fs::path("/proc") / std::to_string(pid)) : std::string();
}

}  // namespace qt77
