// Scans /proc/*/fd for descriptors that name the device file, and for the
// pseudo-terminal masters (/dev/ptmx) whose tty-index is the device's.
#include "platform/posix/port_holder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qt77 {

namespace {
namespace fs = std::filesystem;

enum class Holds { Nothing, Device, FarSide, Unseen };

// The N of /dev/pts/N, or -1.
int PtsIndex(const fs::path& device) {
  const std::string text = device.string();
  const std::string prefix = "/dev/pts/";
  if (text.rfind(prefix, 0) != 0) return -1;
  const std::string number = text.substr(prefix.size());
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(number.c_str());
}

// The tty-index that /proc/PID/fdinfo/FD gives for a master, or -1.
int MasterIndex(const fs::path& process, const fs::path& fd) {
  std::ifstream in(process / "fdinfo" / fd.filename());
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("tty-index:", 0) == 0) return std::atoi(line.c_str() + 10);
  }
  return -1;
}

Holds WhatItHolds(const fs::path& process, const fs::path& device, int pts) {
  std::error_code ec;
  fs::directory_iterator fds(process / "fd", ec);
  if (ec) return ec == std::errc::permission_denied ? Holds::Unseen : Holds::Nothing;
  Holds found = Holds::Nothing;
  for (const fs::directory_entry& fd : fds) {
    std::error_code link_ec;
    const fs::path target = fs::read_symlink(fd.path(), link_ec);
    if (pts >= 0 && target.filename() == "ptmx" && MasterIndex(process, fd.path()) == pts)
      return Holds::FarSide;
    if (target == device) found = Holds::Device;
  }
  return found;
}

std::string CommandName(const fs::path& process) {
  std::ifstream in(process / "comm");
  std::string name;
  std::getline(in, name);
  return name;
}

bool ProcHidesOthers() { return getuid() != 0 && !fs::exists("/proc/1"); }
}  // namespace

HolderLookup LookForHolders(const std::string& device) {
  HolderLookup found;
  std::error_code ec;
  const fs::path target = fs::canonical(device, ec);
  if (ec) return found;
  const int pts = PtsIndex(target);
  const std::string self = std::to_string(getpid());
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
    const Holds holds = WhatItHolds(entry.path(), target, pts);
    const PortHolder holder{std::atoi(pid.c_str()), CommandName(entry.path())};
    if (holds == Holds::Unseen) ++found.unseen;
    if (holds == Holds::FarSide && !found.far_side) found.far_side = holder;
    if (holds == Holds::Device && !found.holder) found.holder = holder;
  }
  if (ProcHidesOthers()) found.unseen = -1;
  return found;
}

std::optional<PortHolder> FindPortHolder(const std::string& device) {
  HolderLookup found = LookForHolders(device);
  return found.holder ? found.holder : found.far_side;
}

std::string ProcessName(int pid) {
  return pid > 0 ? CommandName(fs::path("/proc") / std::to_string(pid)) : std::string();
}

}  // namespace qt77
