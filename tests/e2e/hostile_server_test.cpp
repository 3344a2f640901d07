// Servers that cannot knock a network port over: one that floods, one that
// sends Telnet commands without end, a subnegotiation that never ends, one
// that will not give an 8-bit line, one that never answers while a stop is
// asked. Each case runs a whole upload over a real NetSerialPort against a
// loopback listener, in a child held to the time and memory limits the case
// states; each ends with its reason, none hangs or grows.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "device/transfer_plan.h"
#include "platform/net/net_port.h"
#include "support/bounded_run.h"
#include "support/local_server.h"

namespace qt77::test {
namespace {

constexpr char kIac = '\xff', kDo = '\xfd', kDont = '\xfe', kWill = '\xfb', kWont = '\xfc',
               kSb = '\xfa', kSe = '\xf0', kNop = '\xf1';
constexpr char kBinary = 0, kComPort = 44;

std::string Iac(char command, char option) { return {kIac, command, option}; }

// Reads from the client until `seen` holds of what came, or for 5 s;
// false when it went.
bool ReadUntil(int client, std::string& got, const std::function<bool(const std::string&)>& seen) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  char buffer[512];
  while (!seen(got)) {
    pollfd p{client, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline || poll(&p, 1, 100) < 0) return false;
    if ((p.revents & POLLIN) == 0) continue;
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    got.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// What ser2net's RFC 2217 side says: serial port control and BINARY both
// ways agreed, then the baud rate confirmed once the client sets it.
bool Agree(int client) {
  std::string got;
  const std::string set_baud{kIac, kSb, kComPort, 1};
  return SendAll(client, Iac(kDo, kComPort) + Iac(kDo, kBinary) + Iac(kWill, kBinary)) &&
         ReadUntil(client, got,
                   [&](const std::string& g) { return g.find(set_baud) != std::string::npos; }) &&
         SendAll(client, std::string{kIac, kSb, kComPort, 101, 0, 0, 0x25, static_cast<char>(0x80),
                                     kIac, kSe});
}

void SendForever(int client, const std::string& chunk) {
  std::string block;
  while (block.size() < 65536) block += chunk;
  while (SendAll(client, block)) {
  }
}

// Answers each command like a device (the data 255 doubled undone), and
// after `answered` commands sends IAC NOP without end.
void AnswerThenNops(int client, int answered) {
  std::string got;
  for (int done = 0; done < answered;) {
    if (!ReadUntil(client, got, [](const std::string& g) { return !g.empty(); })) return;
    const size_t length = got[0] == 'R' ? 3 : 1;
    if (got.size() < length) continue;
    got.erase(0, length);
    if (!SendAll(client, std::string(1, '\x01'))) return;
    ++done;
  }
  SendForever(client, std::string{kIac, kNop});
}

struct HostileCase {
  const char* name;
  const char* scheme;
  std::function<void(int client)> serve;
  // The reason code the upload ends with, and what its message says. A
  // flood that starts as the transfer does may first be seen as a byte that
  // no command asked for: `or_reason` (with its own words) is taken too.
  const char* reason;
  const char* said;
  bool stop_asked;  // a stop request comes 300 ms into the upload
  Limits limits;
  const char* or_reason = "";
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const HostileCase kHostile[] = {
    {"FloodAfterTheBaudRate",
     "rfc2217://",
     [](int client) {
       if (Agree(client)) SendForever(client, "x");
     },
     "server-floods",
     "the server floods the line",
     false,
     {10, 64},
     "extra-byte"},
    {"RawFlood",
     "tcp://",
     [](int client) { SendForever(client, "x"); },
     "server-floods",
     "the server floods the line",
     false,
     {10, 64},
     "extra-byte"},
    {"FloodDuringSetUp",
     "rfc2217://",
     [](int client) { SendForever(client, "x"); },
     "server-floods",
     "the server floods the line",
     false,
     {10, 64}},
    {"NopsFromCommand50",
     "rfc2217://",
     [](int client) {
       if (Agree(client)) AnswerThenNops(client, 50);
     },
     "no-reply",
     "no reply to R at address 49",
     false,
     {10, 64}},
    {"SubnegotiationWithoutEnd",
     "rfc2217://",
     [](int client) {
       if (SendAll(client, std::string{kIac, kSb, kComPort})) SendForever(client, "y");
     },
     "protocol-error",
     "the server breaks the Telnet protocol",
     false,
     {10, 64}},
    {"RefusesBinary",
     "rfc2217://",
     [](int client) {
       SendAll(client, Iac(kDo, kComPort) + Iac(kDont, kBinary) + Iac(kWont, kBinary));
       std::string got;
       ReadUntil(client, got, [](const std::string&) { return false; });
     },
     "no-binary",
     "the server does not offer an 8-bit line",
     false,
     {10, 64}},
    {"NeverAnswersAsAStopIsAsked",
     "rfc2217://",
     [](int client) {
       std::string got;
       ReadUntil(client, got, [](const std::string&) { return false; });
     },
     "interrupted",
     "interrupted before E",
     true,
     {10, 64}},
    {"NopsForeverAsAStopIsAsked",
     "rfc2217://",
     [](int client) {
       if (Agree(client)) SendForever(client, std::string{kIac, kNop});
     },
     "interrupted",
     "interrupted before E",
     true,
     {10, 64}},
};

class HostileServer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileServer, EndsTheTransferWithItsReasonWithinItsLimits) {
  const HostileCase& c = GetParam();
  LocalServer server(c.serve);
  const std::string name = std::string(c.scheme) + "127.0.0.1:" + std::to_string(server.port());
  const BoundedEnd end = RunBounded(c.limits, [&] {
    NetSerialPort port;
    TransferPlan plan;
    const auto start = std::chrono::steady_clock::now();
    if (c.stop_asked)
      plan.stop = [start] {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300);
      };
    const TransferResult result = RunTransfer(port, name, plan);
    const std::string reason = result.failure ? ReasonCode(*result.failure) : "none";
    const std::string said = result.failure ? Describe(*result.failure, LineKind::Network) : "";
    if (reason == c.reason && said.find(c.said) != std::string::npos) return 0;
    if (reason == c.or_reason) return 0;
    std::fprintf(stderr, "%s: %s\n", reason.c_str(), said.c_str());
    return 1;
  });
  EXPECT_TRUE(end.in_time && end.exit_code == 0) << end.Said(c.limits);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileServer, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qt77::test
