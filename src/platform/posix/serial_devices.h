// The serial devices of the machine, from /sys/class/tty and
// /dev/serial/by-id: what drives each, the USB adapter behind it where there
// is one, and which process holds it open.
#pragma once

#include <string>
#include <vector>

namespace qt77 {

struct SerialDeviceInfo {
  std::string path;      // /dev/ttyUSB0
  std::string driver;    // ftdi_sio, serial8250, pseudo-terminal
  std::string usb_id;    // 0403:6001, empty when no USB adapter
  std::string product;   // FT232R USB UART
  std::string serial;    // A10K3T9Q
  std::string by_id;     // /dev/serial/by-id/usb-...
  bool detected = true;  // false: a UART the kernel found no hardware for
  int holder_pid = 0;    // the process holding it open, 0 when none is seen
  std::string holder_name;
};

// Every serial device with a driver behind it; pseudo-terminals are not
// among them. `root` is put before /sys and /dev (and the paths found), so
// that a test can give a tree of its own.
std::vector<SerialDeviceInfo> ListSerialDevices(const std::string& root = "");
// What is known of one device file, named by the user (a pseudo-terminal too).
SerialDeviceInfo DescribeSerialDevice(const std::string& path);
// The same of every file in `paths`, in their order, with one pass over the
// process table for all their holders.
std::vector<SerialDeviceInfo> DescribeSerialDevices(const std::vector<std::string>& paths);

// The ports of USB adapters picked by their serial numbers, in the order
// given; `error` names the first one that matches no port (with the serial
// numbers present) or more than one.
struct SerialNumberPorts {
  std::vector<std::string> ports;
  std::string error;
};
SerialNumberPorts PortsOfSerialNumbers(const std::vector<std::string>& serials,
                                       const std::string& root = "");

}  // namespace qt77
