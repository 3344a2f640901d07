// Reads the sysfs tree of the tty class and the by-id links.
#include "platform/posix/serial_devices.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/posix/port_holder.h"

namespace qt77 {

namespace {
namespace fs = std::filesystem;

constexpr const char* kTtyClass = "/sys/class/tty";
constexpr const char* kById = "/dev/serial/by-id";

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The USB device above a tty's device folder: the first parent that has
// idVendor.
void AddUsbDetails(const fs::path& device, SerialDeviceInfo& info) {
  std::error_code ec;
  for (fs::path dir = fs::canonical(device, ec); !ec && dir.has_relative_path();
       dir = dir.parent_path()) {
    if (!fs::exists(dir / "idVendor")) continue;
    info.usb_id = FirstLine(dir / "idVendor") + ":" + FirstLine(dir / "idProduct");
    info.product = FirstLine(dir / "product");
    info.serial = FirstLine(dir / "serial");
    return;
  }
}

// The by-id link that leads to `path`, if any.
std::string ByIdLink(const std::string& path, const std::string& root) {
  std::error_code ec;
  const fs::path target = fs::canonical(path, ec);
  for (const fs::directory_entry& link : fs::directory_iterator(root + kById, ec)) {
    std::error_code link_ec;
    if (fs::canonical(link.path(), link_ec) == target) return link.path().string();
  }
  return {};
}

// The holder of each device, from one pass over the process table. Only
// another user of the port: the process serving a pseudo-terminal's other
// end is the device.
void AddHolders(std::vector<SerialDeviceInfo>& devices) {
  std::vector<std::string> paths;
  for (const SerialDeviceInfo& info : devices) paths.push_back(info.path);
  const std::vector<HolderLookup> found = LookForHolders(paths);
  for (size_t i = 0; i < devices.size(); ++i) {
    if (const std::optional<PortHolder>& holder = found[i].holder) {
      devices[i].holder_pid = holder->pid;
      devices[i].holder_name = holder->name;
    }
  }
}

// The name of the driver behind a tty's device folder. Newer kernels put the
// generic "port" and "ctrl" devices of the serial-base bus between the tty and
// its hardware; the name a person knows (serial8250, ftdi_sio) is the driver
// of the first folder above them that is not on that bus.
std::optional<std::string> DriverName(const fs::path& device) {
  std::error_code ec;
  fs::path dir = fs::canonical(device, ec);
  if (ec) return std::nullopt;
  for (; dir.has_relative_path(); dir = dir.parent_path()) {
    const fs::path driver = fs::read_symlink(dir / "driver", ec);
    if (ec) return std::nullopt;
    if (driver.string().find("/serial-base/") == std::string::npos)
      return driver.filename().string();
  }
  return std::nullopt;
}

// A tty of the class folder with a driver behind it.
std::optional<SerialDeviceInfo> FromSysfs(const fs::path& entry, const std::string& root) {
  const std::optional<std::string> driver = DriverName(entry / "device");
  if (!driver) return std::nullopt;
  SerialDeviceInfo info;
  info.path = root + "/dev/" + entry.filename().string();
  info.driver = *driver;
  // A legacy UART port the kernel probed and found nothing at has type 0.
  if (fs::exists(entry / "type")) info.detected = FirstLine(entry / "type") != "0";
  AddUsbDetails(entry / "device", info);
  info.by_id = ByIdLink(info.path, root);
  return info;
}
}  // namespace

std::vector<SerialDeviceInfo> ListSerialDevices(const std::string& root) {
  std::vector<SerialDeviceInfo> devices;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(root + kTtyClass, ec)) {
    if (std::optional<SerialDeviceInfo> info = FromSysfs(entry.path(), root))
      devices.push_back(std::move(*info));
  }
  std::sort(devices.begin(), devices.end(),
            [](const auto& a, const auto& b) { return a.path < b.path; });
  AddHolders(devices);
  return devices;
}

namespace {
SerialDeviceInfo DescribeWithoutHolder(const std::string& path) {
  if (path.rfind("tcp://", 0) == 0 || path.rfind("rfc2217://", 0) == 0) {
    // A network port: what serves it lies beyond the server.
    SerialDeviceInfo info;
    info.path = path;
    info.driver = path[0] == 't' ? "network, raw TCP" : "network, RFC 2217";
    return info;
  }
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  const std::string name = real.filename().string();
  if (!ec && !name.empty()) {
    if (std::optional<SerialDeviceInfo> info = FromSysfs(fs::path(kTtyClass) / name, "")) {
      info->path = path;
      return *info;
    }
  }
  SerialDeviceInfo info;
  info.path = path;
  if (real.string().rfind("/dev/pts/", 0) == 0) info.driver = "pseudo-terminal";
  info.detected = !ec;
  return info;
}
}  // namespace

SerialDeviceInfo DescribeAdapter(const std::string& path) { return DescribeWithoutHolder(path); }

std::vector<SerialDeviceInfo> DescribeSerialDevices(const std::vector<std::string>& paths) {
  std::vector<SerialDeviceInfo> devices;
  for (const std::string& path : paths) devices.push_back(DescribeWithoutHolder(path));
  AddHolders(devices);
  return devices;
}

SerialDeviceInfo DescribeSerialDevice(const std::string& path) {
  return DescribeSerialDevices({path}).front();
}

namespace {
// "A10K3T9Q, B7" or "none".
std::string SerialNumbersOf(const std::vector<SerialDeviceInfo>& devices) {
  std::string list;
  for (const SerialDeviceInfo& d : devices) {
    if (d.serial.empty() || list.find(d.serial) != std::string::npos) continue;
    list += (list.empty() ? "" : ", ") + d.serial;
  }
  return list.empty() ? "none" : list;
}
}  // namespace

SerialNumberPorts PortsOfSerialNumbers(const std::vector<std::string>& serials,
                                       const std::string& root) {
  const std::vector<SerialDeviceInfo> devices = ListSerialDevices(root);
  SerialNumberPorts result;
  for (const std::string& serial : serials) {
    std::vector<std::string> found;
    for (const SerialDeviceInfo& d : devices) {
      if (!d.serial.empty() && d.serial == serial) found.push_back(d.path);
    }
    if (found.empty()) {
      result.error = "no USB serial adapter has the serial number " + serial +
                     " (serial numbers present: " + SerialNumbersOf(devices) + ")";
      return result;
    }
    if (found.size() > 1) {
      result.error = "the serial number " + serial + " is that of " + std::to_string(found.size()) +
                     " ports (" + found.front() + ", " + found[1] +
                     (found.size() > 2 ? ", ..." : "") + "): name one with --port";
      return result;
    }
    result.ports.push_back(found.front());
  }
  return result;
}

}  // namespace qt77
