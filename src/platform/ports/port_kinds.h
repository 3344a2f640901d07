// The kinds of port a name picks, one row each of a table: the scheme the
// name starts with, how to make such a port, and how to see one present.
// tcp:// and rfc2217:// reach a serial server over the network; every other
// name is a device file. The faces get their ports from here, by name.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/port_holder.h"
#include "platform/posix/posix_presence.h"
#include "platform/serial_port.h"

namespace qt77 {

// What a port is made with.
struct PortMaking {
  bool force = false;  // open a device that another program is seen holding
  // What holds the device, looked for already (device files only).
  std::optional<HolderLookup> holders = std::nullopt;
};

struct PortKind {
  std::string_view scheme;  // "tcp://"; empty: every name no other row takes
  // Reached over the network: no process of this machine holds it, and it
  // is there for as long as the connection is, so it is not waited for.
  bool network = false;
  std::unique_ptr<SerialPort> (*make)(PortMaking making) = nullptr;
  bool (*present)(const std::string& name) = nullptr;  // can be opened now
};

// Every row, the device files last.
std::span<const PortKind> PortKinds();
// The row whose scheme `name` starts with.
const PortKind& KindOf(const std::string& name);

// The ports of one command, one for each name in its order; what holds the
// device files among them is looked for in one pass over the process table
// (none with `force`). The SerialPortMaker of the machine.
std::vector<std::unique_ptr<SerialPort>> MakePorts(const std::vector<std::string>& names,
                                                   bool force);

// The menu's ports: one of each kind, made when a name first picks it.
class PortsByKind : public SerialPorts {
 public:
  SerialPort& For(const std::string& name) override;
  // The warnings of every port made (a slow USB adapter), each once.
  std::vector<std::string> TakeNotes();

 private:
  std::vector<std::unique_ptr<SerialPort>> made_ =
      std::vector<std::unique_ptr<SerialPort>>(PortKinds().size());
};

// The machine's device files, with a port of each kind openable as its row
// says (a network port is reached when the transfer connects).
class KindPresence : public PosixPortPresence {
 public:
  bool Openable(const std::string& name) override { return KindOf(name).present(name); }
};

}  // namespace qt77
