// What the machine says of its serial devices: the list of them (what
// drives each, the USB adapter behind it, which process holds it open), the
// ports of USB adapters by serial number, and the device number behind a
// name. app/ hands in the machine's own; tests hand in theirs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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

// The ports of USB adapters picked by their serial numbers, in the order
// given; `error` names the first one that matches no port (with the serial
// numbers present) or more than one.
struct SerialNumberPorts {
  std::vector<std::string> ports;
  std::string error;
};

// The ports of the USB adapters with these serial numbers (--serial).
using SerialNumberLookup =
    std::function<SerialNumberPorts(const std::vector<std::string>& serials)>;

// The machine's serial devices, as ports lists them (-p auto).
using SerialDeviceLister = std::function<std::vector<SerialDeviceInfo>()>;

struct SerialDeviceList {
  // Every serial device with a driver behind it; no pseudo-terminals.
  SerialDeviceLister list;
  // What is known of each of these device files, named by the user (a
  // pseudo-terminal too), in their order.
  std::function<std::vector<SerialDeviceInfo>(const std::vector<std::string>& paths)> describe;
  SerialNumberLookup serial_numbers;
  // The device number of the character device a name leads to (two names of
  // one device give the same); nullopt for any other name.
  std::function<std::optional<uint64_t>(const std::string& path)> device_number;
};

}  // namespace qt77
