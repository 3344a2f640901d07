// The names of network ports: which names are network ports, and the
// protocol, host and port each gives.
#include <gtest/gtest.h>

#include "platform/net/net_port.h"
#include "support/case_name.h"

namespace qt77::test {
namespace {

// Two tables of literal names drive the parser and the message that explains a malformed name, and
// a last test covers the scheme check alone. A row in the first table gives the parts expected
// from a name, one in the second the text of its problem. The second test also ties the two
// together: a network name must parse exactly when no problem is reported for it.
struct AddressCase {
  const char* name;
  bool valid;
  NetProtocol protocol;
  const char* host;
  const char* port;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AddressCase; failures then show the name rather than the struct's raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class NetAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(NetAddresses, GiveTheProtocolHostAndPort) {
  const AddressCase& c = GetParam();
  const std::optional<NetAddress> address = ParseNetAddress(c.name);
  // An assertion rather than an expectation, since the lines below dereference the optional.
  ASSERT_EQ(address.has_value(), c.valid) << c.name;
  // In rows marked invalid the protocol, host and port are only fillers and are not compared.
  if (!c.valid) return;
  EXPECT_EQ(address->protocol, c.protocol);
  EXPECT_EQ(address->host, c.host);
  EXPECT_EQ(address->port, c.port);
}

// The host comes back without its IPv6 brackets, so [fe80::1] gives fe80::1, and a lone slash
// after the port is dropped.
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
                      AddressCase{"telnet://cab-12:23", false, NetProtocol::Raw, "", ""}),
    CaseName());

struct ProblemCase {
  const char* name;
  const char* problem;  // after "NAME: "; empty for a well-formed name
};

class NetNameProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(NetNameProblems, NameTheNameAndWhatIsWrong) {
  const ProblemCase& c = GetParam();
  const std::string expected = *c.problem == 0 ? "" : std::string(c.name) + ": " + c.problem;
  EXPECT_EQ(NetNameProblem(c.name), expected);
  // /dev/ttyUSB0 has no problem to report yet is no network address, so the agreement holds only
  // for network names.
  if (IsNetworkName(c.name)) {
    EXPECT_EQ(ParseNetAddress(c.name).has_value(), *c.problem == 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NetNameProblems,
    ::testing::Values(
        ProblemCase{"tcp://127.0.0.1:106537", "its port number 106537 is not 1 to 65535"},
        ProblemCase{"tcp://127.0.0.1:0", "its port number 0 is not 1 to 65535"},
        ProblemCase{"tcp://127.0.0.1:65536", "its port number 65536 is not 1 to 65535"},
        ProblemCase{"tcp://127.0.0.1:00000000000000000001",
                    "its port number 00000000000000000001 is not 1 to 65535"},
        ProblemCase{"tcp://127.0.0.1:-1", "its port '-1' is not a number"},
        ProblemCase{"rfc2217://cab-12:telnet", "its port 'telnet' is not a number"},
        ProblemCase{"rfc2217://cab-12:", "it names no port number"},
        ProblemCase{"tcp://cab-12", "it lacks :PORT"},
        ProblemCase{"tcp://:3001", "it names no host"},
        ProblemCase{"tcp://127.0.0.1:/x", "it has a path after the port (/x)"},
        ProblemCase{"tcp://[::1]:23/x", "it has a path after the port (/x)"},
        ProblemCase{"tcp://[:1", "its brackets do not pair"},
        ProblemCase{"tcp://::1]:1", "its brackets do not pair"},
        ProblemCase{"tcp://[[::1]]:1", "its brackets do not pair"},
        ProblemCase{"tcp://::1:23", "its IPv6 address is not in brackets"},
        ProblemCase{"tcp://[::1]x:23", "it has something between ']' and ':PORT'"},
        ProblemCase{"tcp://[::1]:65535", ""}, ProblemCase{"rfc2217://cab-12:1/", ""},
        ProblemCase{"/dev/ttyUSB0", ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(NetAddresses, NamesOfEitherSchemeAreNetworkPortsWellFormedOrNot) {
  // The scheme alone decides: this name has no port and does not parse, yet counts as a network
  // name.
  EXPECT_TRUE(IsNetworkName("tcp://cab-12"));
  EXPECT_TRUE(IsNetworkName("rfc2217://x:1"));
  // The scheme counts only at the start of the name.
  EXPECT_FALSE(IsNetworkName("/dev/serial/by-id/tcp://"));
}

}  // namespace
}  // namespace qt77::test
