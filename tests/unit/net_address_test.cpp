// The names of network ports: which names are network ports, and the
// protocol, host and port each gives.
#include <gtest/gtest.h>

#include "platform/net/net_port.h"

namespace qt77::test {
namespace {

struct AddressCase {
  const char* name;
  bool valid;
  NetProtocol protocol;
  const char* host;
  const char* port;
};

class NetAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(NetAddresses, GiveTheProtocolHostAndPort) {
  const AddressCase& c = GetParam();
  const std::optional<NetAddress> address = ParseNetAddress(c.name);
  ASSERT_EQ(address.has_value(), c.valid) << c.name;
  if (!c.valid) return;
  EXPECT_EQ(address->protocol, c.protocol);
  EXPECT_EQ(address->host, c.host);
  EXPECT_EQ(address->port, c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NetAddresses,
    ::testing::Values(AddressCase{"tcp://cab-12:3001", true, NetProtocol::Raw, "cab-12", "3001"},
                      AddressCase{"rfc2217://10.0.0.7:3002/", true, NetProtocol::Telnet, "10.0.0.7",
                                  "3002"},
                      AddressCase{"tcp://[fe80::1]:23", true, NetProtocol::Raw, "fe80::1", "23"},
                      AddressCase{"tcp://cab-12", false, NetProtocol::Raw, "", ""},
                      AddressCase{"tcp://:3001", false, NetProtocol::Raw, "", ""},
                      AddressCase{"rfc2217://cab-12:", false, NetProtocol::Raw, "", ""},
                      AddressCase{"/dev/ttyUSB0", false, NetProtocol::Raw, "", ""},
                      AddressCase{"telnet://cab-12:23", false, NetProtocol::Raw, "", ""}));

TEST(NetAddresses, NamesOfEitherSchemeAreNetworkPortsWellFormedOrNot) {
  EXPECT_TRUE(IsNetworkName("tcp://cab-12"));
  EXPECT_TRUE(IsNetworkName("rfc2217://x:1"));
  EXPECT_FALSE(IsNetworkName("/dev/serial/by-id/tcp://"));
}

}  // namespace
}  // namespace qt77::test
