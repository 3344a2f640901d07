// The serial devices of the machine, from /sys/class/tty and
// /dev/serial/by-id: what drives each, the USB adapter behind it where there
// is one, and which process holds it open.
#pragma once

#include <string>
#include <vector>

#include "platform/serial_devices.h"

namespace qt77 {

// Every serial device with a driver behind it; pseudo-terminals are not
// among them. `root` is put before /sys and /dev (and the paths found), so
// that a test can give a tree of its own.
std::vector<SerialDeviceInfo> ListSerialDevices(const std::string& root = "");
// What is known of one device file, named by the user (a pseudo-terminal too).
SerialDeviceInfo DescribeSerialDevice(const std::string& path);
// The same without looking for a process that holds it: the USB adapter
// behind it (serial number, vendor:product, by-id name) from sysfs alone.
SerialDeviceInfo DescribeAdapter(const std::string& path);
// The same of every file in `paths`, in their order, with one pass over the
// process table for all their holders.
std::vector<SerialDeviceInfo> DescribeSerialDevices(const std::vector<std::string>& paths);

// The ports of the USB adapters with these serial numbers.
SerialNumberPorts PortsOfSerialNumbers(const std::vector<std::string>& serials,
                                       const std::string& root = "");

}  // namespace qt77
