// Network ports end to end: the command line through a real ser2net in
// front of the simulator's pseudo-terminal, with its raw and its RFC 2217
// accepter; and the failures of a server that refuses, is not known, never
// answers, closes the connection as it is set up or drops it in the middle
// of a transfer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "support/cli_run.h"
#include "support/local_server.h"
#include "support/pty_app.h"
#include "support/ser2net_process.h"
#include "support/sim_process.h"

namespace qt77::test {
namespace {

// The sample configuration with 255 at both ends of the image and between:
// the byte that Telnet doubles.
std::string ImageWith255() {
  std::string image = ReadWholeFile(std::string(QT77_SOURCE_DIR) + "/examples/keypad.cfg");
  for (const size_t address : {0, 200, 510, 511}) image[address] = '\xff';
  return image;
}

struct AccepterCase {
  const char* name;
  bool telnet;
};

class ThroughSer2net : public ::testing::TestWithParam<AccepterCase> {};

TEST_P(ThroughSer2net, DownloadVerifyAndUploadReachTheDevice) {
  if (!Ser2netInstalled()) GTEST_SKIP() << "ser2net is not installed";
  TempDir dir;
  const std::string image = ImageWith255();
  WriteWholeFile(dir.File("new.cfg"), image);
  SimProcess sim(QT77_SIM_BIN, {"--save", dir.File("saved.cfg")});
  ASSERT_FALSE(sim.device().empty());
  Ser2netProcess server(sim.device(), dir.path());
  ASSERT_TRUE(server.ready());
  const std::string port = GetParam().telnet ? server.rfc2217() : server.raw();
  CliRun r = RunCli({"download", dir.File("new.cfg"), "--no-backup", "-p", port});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, port + ": written and verified (512 bytes)\n");
  EXPECT_EQ(r.err.find("chardelay"), std::string::npos) << "replies that come at once: " << r.err;
  r = RunCli({"upload", "-p", port, "-o", dir.File("up.cfg")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadWholeFile(dir.File("up.cfg")), image);
  // The closing "Q" may be lost where ser2net flushes the pseudo-terminal
  // as the connection ends: the image the simulator keeps is checked, not
  // its trace.
  sim.Stop();
  EXPECT_EQ(ReadWholeFile(dir.File("saved.cfg")), image);
}

INSTANTIATE_TEST_SUITE_P(Table, ThroughSer2net,
                         ::testing::Values(AccepterCase{"Raw", false},
                                           AccepterCase{"Rfc2217", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ser2net as it comes, holding each character back before it sends it on
// (chardelay): every reply through it comes late, which the upload says
// once on stderr with the way to turn it off, and not under --quiet. The
// simulator keeps a 9600-baud line's time, as a device does.
TEST(Ser2netCharDelay, RepliesHeldBackAreSaidOnceUnlessQuiet) {
  if (!Ser2netInstalled()) GTEST_SKIP() << "ser2net is not installed";
  TempDir dir;
  SimProcess sim(QT77_SIM_BIN, {"--baud", "9600"});
  ASSERT_FALSE(sim.device().empty());
  Ser2netProcess server(sim.device(), dir.path(), true);
  ASSERT_TRUE(server.ready());
  CliRun r = RunCli({"upload", "-p", server.raw(), "-o", dir.File("up.cfg")});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string note =
      "the serial server holds characters back before it sends them "
      "(ser2net's chardelay)";
  const size_t at = r.err.find(note);
  EXPECT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(note, at + 1), std::string::npos) << "said once: " << r.err;
  EXPECT_NE(r.err.find("\"chardelay: false\""), std::string::npos) << r.err;
  r = RunCli({"upload", "-q", "-p", server.raw(), "-o", dir.File("up.cfg")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// Answers the ping and the `reads` commands after it (R with a zero byte,
// K, W and S with their letter), and hangs up when the next command comes.
void AnswerThenHangUp(int client, int reads) {
  std::string pending;
  char buffer[64];
  int answered = -1;  // the ping first
  for (;;) {
    const ssize_t n = read(client, buffer, sizeof buffer);
    if (n <= 0) return;
    pending.append(buffer, static_cast<size_t>(n));
    while (!pending.empty()) {
      const size_t length = pending[0] == 'R' ? 3 : pending[0] == 'W' ? 4 : 1;
      if (pending.size() < length) break;
      if (answered == reads) return;
      const char reply = pending[0] == 'R' ? '\0' : pending[0];
      pending.erase(0, length);
      if (write(client, &reply, 1) != 1) return;
      ++answered;
    }
  }
}

struct FailureCase {
  const char* name;
  const char* scheme;
  // 0: no server, 1: a server that never answers, 2: one that hangs up, 3: one
  // that closes each connection at once
  int behaviour;
  const char* host;
  const char* expected;
};

class NetworkFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(NetworkFailure, IsTypedAndSaidPlainly) {
  const FailureCase& c = GetParam();
  TempDir dir;
  std::unique_ptr<LocalServer> server;
  int port = FreeTcpPort();
  if (c.behaviour == 1)
    server = std::make_unique<LocalServer>([](int client) {
      char buffer[256];
      while (read(client, buffer, sizeof buffer) > 0) {
      }
    });
  if (c.behaviour == 2)
    server = std::make_unique<LocalServer>([](int client) { AnswerThenHangUp(client, 10); });
  if (c.behaviour == 3) server = std::make_unique<LocalServer>([](int) {});
  if (server) port = server->port();
  const std::string name = std::string(c.scheme) + c.host + ":" + std::to_string(port);
  const CliRun r = RunCli({"upload", "-p", name, "-o", dir.File("up.cfg")});
  EXPECT_EQ(r.code, 1);
  std::string expected = c.expected;
  if (const size_t at = expected.find("PORT"); at != std::string::npos)
    expected.replace(at, 4, std::to_string(port));
  EXPECT_EQ(r.err, name + ": " + expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, NetworkFailure,
    ::testing::Values(
        FailureCase{"Refused", "tcp://", 0, "127.0.0.1",
                    "cannot open tcp://127.0.0.1:PORT: connection refused"},
        FailureCase{"UnknownHost", "rfc2217://", 0, "qt77-none.invalid",
                    "cannot open rfc2217://qt77-none.invalid:PORT: unknown host"},
        FailureCase{"TelnetNeverAnswers", "rfc2217://", 1, "127.0.0.1",
                    "cannot open rfc2217://127.0.0.1:PORT: the server does not answer"},
        FailureCase{"RawNeverAnswers", "tcp://", 1, "127.0.0.1", "the device does not answer"},
        FailureCase{"DroppedMidTransfer", "tcp://", 2, "127.0.0.1",
                    "the connection was dropped at R at address 10"},
        FailureCase{"ClosedDuringSetUp", "rfc2217://", 3, "127.0.0.1",
                    "cannot open rfc2217://127.0.0.1:PORT: the server closed the connection"}),
    [](const auto& info) { return std::string(info.param.name); });

// A connection dropped while a download writes says what an interrupted
// write says: the device may hold a partial image, and where the old one is.
TEST(NetworkPorts, AConnectionDroppedWhileWritingSaysWhereTheOldImageIs) {
  TempDir dir;
  WriteWholeFile(dir.File("new.cfg"), ImageWith255());
  // The backup's 512 reads, K and ten writes are answered.
  LocalServer server([](int client) { AnswerThenHangUp(client, 512 + 1 + 10); });
  const std::string name = "tcp://127.0.0.1:" + std::to_string(server.port());
  const CliRun r = RunCli(
      {"download", dir.File("new.cfg"), "-p", name, "--all", "--backup", dir.File("old.cfg")});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, name +
                       ": the connection was dropped at W at address 10; the device may hold a "
                       "partial image; its old image is in " +
                       dir.File("old.cfg") + "\n");
}

TEST(NetworkPorts, PortsListsThemWithoutConnecting) {
  const CliRun r = RunCli({"ports", "tcp://qt77-none.invalid:3001", "rfc2217://[::1]:1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "tcp://qt77-none.invalid:3001  network, raw TCP\n"
            "rfc2217://[::1]:1  network, RFC 2217\n");
}

}  // namespace
}  // namespace qt77::test
