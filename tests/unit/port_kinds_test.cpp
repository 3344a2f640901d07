// The table of port kinds: which backend a name picks, and that the menu's
// ports keep one port of each kind.
#include "platform/ports/port_kinds.h"

#include <gtest/gtest.h>

#include "platform/net/net_port.h"
#include "platform/posix/posix_serial.h"

namespace qt77 {
namespace {

TEST(PortKinds, TheNamePicksTheBackend) {
  const struct {
    const char* name;
    bool network;
  } cases[] = {
      {"/dev/ttyUSB0", false},        {"ttyS0", false},
      {"tcp://localhost:2000", true}, {"rfc2217://[::1]:2001", true},
      {"tcp:/not-a-scheme", false},   {"/dev/serial/by-id/usb-tcp://x", false},
  };
  std::vector<std::string> names;
  for (const auto& c : cases) {
    EXPECT_EQ(KindOf(c.name).network, c.network) << c.name;
    names.emplace_back(c.name);
  }
  const std::vector<std::unique_ptr<SerialPort>> made = MakePorts(names, false);
  ASSERT_EQ(made.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const bool network = dynamic_cast<NetSerialPort*>(made[i].get()) != nullptr;
    const bool device_file = dynamic_cast<PosixSerialPort*>(made[i].get()) != nullptr;
    EXPECT_EQ(network, cases[i].network) << names[i];
    EXPECT_EQ(device_file, !cases[i].network) << names[i];
  }
}

TEST(PortKinds, TheMenuKeepsOnePortOfEachKind) {
  PortsByKind ports;
  SerialPort& com1 = ports.For("/dev/ttyS0");
  EXPECT_EQ(&ports.For("/dev/ttyUSB3"), &com1);
  EXPECT_NE(&ports.For("tcp://localhost:2000"), &com1);
  EXPECT_EQ(&ports.For("tcp://otherhost:2001"), &ports.For("tcp://localhost:2000"));
  EXPECT_NE(&ports.For("rfc2217://localhost:2000"), &com1);
}

// A network port is there once it connects; a device file when it opens.
TEST(PortKinds, PresenceIsTheKinds) {
  KindPresence presence;
  EXPECT_TRUE(presence.Openable("tcp://localhost:1"));
  EXPECT_TRUE(presence.Openable("/dev/null"));
  EXPECT_FALSE(presence.Openable("/dev/no-such-port"));
}

}  // namespace
}  // namespace qt77
