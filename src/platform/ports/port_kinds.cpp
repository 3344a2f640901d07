// The table of port kinds and the ports made from it.
#include "platform/ports/port_kinds.h"

#include <array>

#include "platform/net/net_port.h"
#include "platform/posix/posix_serial.h"

namespace qt77 {

namespace {
std::unique_ptr<SerialPort> MakeDeviceFile(PortMaking making) {
  PosixPortOptions options;
  options.force = making.force;
  options.holders = std::move(making.holders);
  return std::make_unique<PosixSerialPort>(std::move(options));
}

std::unique_ptr<SerialPort> MakeNetwork(PortMaking) { return std::make_unique<NetSerialPort>(); }

bool Reachable(const std::string&) { return true; }

// RowOf takes the first row whose scheme the name starts with, and every name starts with the
// empty scheme, so the device-file row has to stay last: a row put after it would never be picked.
constexpr std::array<PortKind, 3> kKinds{{
    {"tcp://", true, MakeNetwork, Reachable},
    {"rfc2217://", true, MakeNetwork, Reachable},
    {"", false, MakeDeviceFile, DeviceFileOpenable},
}};

size_t RowOf(const std::string& name) {
  for (size_t i = 0; i < kKinds.size(); ++i)
    if (name.starts_with(kKinds[i].scheme)) return i;
  return kKinds.size() - 1;
}
}  // namespace

std::span<const PortKind> PortKinds() { return kKinds; }

const PortKind& KindOf(const std::string& name) { return kKinds[RowOf(name)]; }

std::vector<std::unique_ptr<SerialPort>> MakePorts(const std::vector<std::string>& names,
                                                   bool force) {
  std::vector<std::string> held;  // the names that other programs may hold open
  for (const std::string& name : names)
    if (!force && !KindOf(name).network) held.push_back(name);
  std::vector<HolderLookup> found;
  if (!held.empty()) found = LookForHolders(held);
  std::vector<std::unique_ptr<SerialPort>> ports;
  size_t next = 0;
  for (const std::string& name : names) {
    const PortKind& kind = KindOf(name);
    PortMaking making{force};
    if (!force && !kind.network) making.holders = found[next++];
    ports.push_back(kind.make(std::move(making)));
  }
  return ports;
}

SerialPort& PortsByKind::For(const std::string& name) {
  std::unique_ptr<SerialPort>& port = made_[RowOf(name)];
  if (!port) port = KindOf(name).make({});
  return *port;
}

std::vector<std::string> PortsByKind::TakeNotes() {
  std::vector<std::string> notes;
  for (const std::unique_ptr<SerialPort>& port : made_) {
    // The slot of a kind that no name has picked yet is still null.
    if (!port) continue;
    for (std::string& note : port->TakeNotes()) notes.push_back(std::move(note));
  }
  return notes;
}

}  // namespace qt77
