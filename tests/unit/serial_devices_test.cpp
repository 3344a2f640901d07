// The serial devices of a machine read from a sysfs and /dev tree of the
// test's own: the USB details of each adapter, its by-id link, and the ports
// picked by serial number.
#include "platform/posix/serial_devices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/pty_app.h"

namespace qt77::test {
namespace {
namespace fs = std::filesystem;

// A tree with the layout the kernel gives: the class entry's device link
// leads to the USB serial port's folder (its driver link), below the USB
// interface and the USB device (idVendor, product, serial).
class FakeTree {
 public:
  // A USB adapter's port `tty` with serial number `serial` (none when empty).
  void AddUsbPort(const std::string& tty, const std::string& serial, int bus) {
    const fs::path usb = root() + "/sys/devices/usb" + std::to_string(bus) + "/1-1";
    const fs::path port = usb / "1-1:1.0" / tty;
    fs::create_directories(port);
    WriteWholeFile((usb / "idVendor").string(), "0403\n");
    WriteWholeFile((usb / "idProduct").string(), "6001\n");
    WriteWholeFile((usb / "product").string(), "FT232R USB UART\n");
    if (!serial.empty()) WriteWholeFile((usb / "serial").string(), serial + "\n");
    fs::create_directory_symlink("../../../../bus/usb-serial/drivers/ftdi_sio", port / "driver");
    AddClassEntry(tty, port);
    const std::string id = "usb-FTDI_FT232R_USB_UART_" + serial + "-if00-" + tty;
    fs::create_directories(root() + "/dev/serial/by-id");
    fs::create_symlink("../../" + tty, root() + "/dev/serial/by-id/" + id);
  }
  // A tty with no driver behind it, as virtual consoles are.
  void AddBareTty(const std::string& tty) {
    fs::create_directories(root() + "/sys/class/tty/" + tty);
    WriteWholeFile(root() + "/dev/" + tty, "");
  }
  std::string root() const { return dir_.path(); }

 private:
  void AddClassEntry(const std::string& tty, const fs::path& device) {
    const fs::path entry = root() + "/sys/class/tty/" + tty;
    fs::create_directories(entry);
    fs::create_directory_symlink(device, entry / "device");
    fs::create_directories(root() + "/dev");
    WriteWholeFile(root() + "/dev/" + tty, "");
  }
  TempDir dir_;
};

TEST(SerialDevices, AdaptersOfATreeWithTheirUsbDetailsAndByIdLinks) {
  FakeTree tree;
  tree.AddUsbPort("ttyUSB0", "A10K3T9Q", 1);
  tree.AddBareTty("tty1");
  const std::vector<SerialDeviceInfo> devices = ListSerialDevices(tree.root());
  ASSERT_EQ(devices.size(), 1u) << "a tty with no driver is no serial device";
  EXPECT_EQ(devices[0].path, tree.root() + "/dev/ttyUSB0");
  EXPECT_EQ(devices[0].driver, "ftdi_sio");
  EXPECT_EQ(devices[0].usb_id, "0403:6001");
  EXPECT_EQ(devices[0].product, "FT232R USB UART");
  EXPECT_EQ(devices[0].serial, "A10K3T9Q");
  EXPECT_EQ(devices[0].by_id,
            tree.root() + "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3T9Q-if00-ttyUSB0");
}

TEST(SerialDevices, PortsPickedBySerialNumberOrTheNumbersPresent) {
  FakeTree tree;
  tree.AddUsbPort("ttyUSB0", "A10K3T9Q", 1);
  tree.AddUsbPort("ttyUSB1", "B7", 2);
  tree.AddUsbPort("ttyUSB2", "", 3);
  const std::string dev = tree.root() + "/dev/";
  const struct {
    std::vector<std::string> serials;
    std::vector<std::string> ports;
    std::string error;
  } cases[] = {
      {{"B7"}, {dev + "ttyUSB1"}, ""},
      {{"A10K3T9Q", "B7"}, {dev + "ttyUSB0", dev + "ttyUSB1"}, ""},
      {{"B7", "A10K3T9Q"}, {dev + "ttyUSB1", dev + "ttyUSB0"}, ""},
      {{"a10k3t9q"},
       {},
       "no USB serial adapter has the serial number a10k3t9q (serial numbers present: "
       "A10K3T9Q, B7)"},
      {{"B7", "C1"},
       {},
       "no USB serial adapter has the serial number C1 (serial numbers present: A10K3T9Q, B7)"},
      {{""},
       {},
       "no USB serial adapter has the serial number  (serial numbers present: "
       "A10K3T9Q, B7)"},
  };
  for (const auto& c : cases) {
    const SerialNumberPorts found = PortsOfSerialNumbers(c.serials, tree.root());
    EXPECT_EQ(found.error, c.error) << c.serials.front();
    if (c.error.empty()) {
      EXPECT_EQ(found.ports, c.ports) << c.serials.front();
    }
  }
  TempDir empty;
  EXPECT_EQ(PortsOfSerialNumbers({"B7"}, empty.path()).error,
            "no USB serial adapter has the serial number B7 (serial numbers present: none)");
}

// Both ports of a two-port adapter carry its one serial number: the choice
// is the user's.
TEST(SerialDevices, ASerialNumberOfTwoPortsIsNamedNotGuessed) {
  FakeTree tree;
  tree.AddUsbPort("ttyUSB0", "FT2X", 1);
  tree.AddUsbPort("ttyUSB1", "FT2X", 2);
  const std::string dev = tree.root() + "/dev/";
  EXPECT_EQ(PortsOfSerialNumbers({"FT2X"}, tree.root()).error,
            "the serial number FT2X is that of 2 ports (" + dev + "ttyUSB0, " + dev +
                "ttyUSB1): name one with --port");
}

}  // namespace
}  // namespace qt77::test
