// The termios serial port against the simulator on a pseudo-terminal: every
// byte value both ways, a missing port, a busy port, a far side that goes
// away in the middle of a transfer, and a port that is closed and opened
// again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "device/engine.h"
#include "platform/posix/posix_serial.h"
#include "support/pty_app.h"
#include "support/session_fixture.h"
#include "support/sim_process.h"
#include "tui/transfers/transfer.h"

namespace qt77::test {
namespace {

// The termios port, counting the opens it is asked for.
class CountingPort : public PosixSerialPort {
 public:
  int open_calls = 0;
  OpenResult Open(const std::string& device) override {
    ++open_calls;
    return PosixSerialPort::Open(device);
  }
};

struct TermiosRig {
  explicit TermiosRig(const std::string& device) { fixture.session.com1_device = device; }
  Session& s() { return fixture.session; }
  CountingPort port;
  SessionFixture fixture{port};
};

std::string Image(const std::function<uint8_t(int)>& cell) {
  std::string image(512, '\0');
  for (int a = 0; a < 512; ++a) image[static_cast<size_t>(a)] = static_cast<char>(cell(a));
  return image;
}

std::string AddressedCommand(char letter, int address) {
  return std::string{letter, static_cast<char>(address / 256), static_cast<char>(address % 256)};
}

TEST(TermiosLink, EveryByteValueCrossesUnchangedBothWays) {
  TempDir dir;
  const std::string device_image = Image([](int a) { return static_cast<uint8_t>(a); });
  WriteWholeFile(dir.File("start.bin"), device_image);
  SimProcess sim(QT77_SIM_BIN, {"--load", dir.File("start.bin"), "--save", dir.File("end.bin")});
  ASSERT_FALSE(sim.device().empty());
  PosixSerialPort port;
  ASSERT_FALSE(OpenDevice(port, sim.device(), 3));
  // Device to program: address a holds a % 256, so every value 0..255 comes
  // back twice (0x03, 0x0A, 0x0D, 0x11, 0x13, 0x7F and 0xFF among them).
  for (int a = 0; a < 512; ++a) {
    const StepReply reply = Exchange(port, AddressedCommand('R', a), 'R', a);
    ASSERT_FALSE(reply.failure) << a;
    ASSERT_EQ(reply.byte, a % 256) << a;
  }
  // Program to device: every value as address low byte and as data.
  for (int a = 0; a < 512; ++a) {
    const std::string command = AddressedCommand('W', a) + static_cast<char>(255 - a % 256);
    ASSERT_FALSE(Exchange(port, command, 'W', a).failure) << a;
  }
  CloseTransfer(port);
  port.Close();
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(ReadWholeFile(dir.File("end.bin")),
            Image([](int a) { return static_cast<uint8_t>(255 - a % 256); }));
}

TEST(TermiosLink, AMissingPortTakesThreeAttemptsAndGivesTheDataError) {
  TermiosRig rig("/dev/qt77-no-such-port");
  try {
    UploadConfig(rig.s());
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(rig.port.open_calls, 3);
  EXPECT_EQ(rig.fixture.Text(4, 62, 78), " DATA INCORRECT! ");
  EXPECT_EQ(rig.fixture.terminal.beeps(), 1);
}

TEST(TermiosLink, OpenSetsRaw9600AndCloseRestoresTheSettingsItFound) {
  SimProcess sim(QT77_SIM_BIN, {});
  ASSERT_FALSE(sim.device().empty());
  const int watcher = open(sim.device().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(watcher, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(watcher, &before), 0);
  before.c_lflag |= ICANON | ECHO;
  before.c_iflag |= ICRNL | IXON;
  cfsetospeed(&before, B19200);
  cfsetispeed(&before, B19200);
  ASSERT_EQ(tcsetattr(watcher, TCSANOW, &before), 0);
  PosixSerialPort port;
  ASSERT_TRUE(port.Open(sim.device()));
  termios open_settings{};
  ASSERT_EQ(tcgetattr(watcher, &open_settings), 0);
  EXPECT_EQ(cfgetospeed(&open_settings), static_cast<speed_t>(B9600));
  EXPECT_EQ(open_settings.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS),
            static_cast<tcflag_t>(CS8));
  EXPECT_NE(open_settings.c_cflag & CLOCAL, 0u);
  EXPECT_EQ(open_settings.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(open_settings.c_iflag & (ICRNL | IXON | IXOFF), 0u);
  EXPECT_EQ(open_settings.c_oflag & OPOST, 0u);
  port.Close();
  termios after{};
  ASSERT_EQ(tcgetattr(watcher, &after), 0);
  EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B19200));
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
  EXPECT_EQ(after.c_iflag & (ICRNL | IXON), static_cast<tcflag_t>(ICRNL | IXON));
  close(watcher);
}

TEST(TermiosLink, AFileThatIsNoTerminalDoesNotOpen) {
  TempDir dir;
  WriteWholeFile(dir.File("plain"), "E");
  PosixSerialPort port;
  EXPECT_FALSE(port.Open(dir.File("plain")));
}

TEST(TermiosLink, ABusyPortFailsToOpenUntilItsHolderClosesIt) {
  SimProcess sim(QT77_SIM_BIN, {});
  ASSERT_FALSE(sim.device().empty());
  PosixSerialPort holder, second;
  ASSERT_TRUE(holder.Open(sim.device()));
  EXPECT_FALSE(second.Open(sim.device()));
  holder.Close();
  EXPECT_TRUE(second.Open(sim.device()));
}

TEST(TermiosLink, APortClosedAndOpenedAgainStillTalks) {
  SimProcess sim(QT77_SIM_BIN, {"--reply-e", "0x21"});
  ASSERT_FALSE(sim.device().empty());
  PosixSerialPort port;
  for (int round = 0; round < 3; ++round) {
    ASSERT_FALSE(OpenDevice(port, sim.device(), 3));
    const StepReply answer = Ping(port);
    EXPECT_FALSE(answer.failure) << round;
    EXPECT_EQ(answer.byte, 0x21);
    port.Close();
  }
}

TEST(TermiosLink, StrayBytesBeforeThePingAreFlushed) {
  SimProcess sim(QT77_SIM_BIN, {"--stray", "58590d0a", "--reply-e", "0x45"});
  ASSERT_FALSE(sim.device().empty());
  PosixSerialPort port;
  ASSERT_FALSE(OpenDevice(port, sim.device(), 3));
  // The pseudo-terminal hands bytes over asynchronously: wait until all four
  // stray bytes are in the queue, which is what the flush is about.
  for (int i = 0; i < 400 && port.Waiting() < 4; ++i) usleep(5000);
  ASSERT_EQ(port.Waiting(), 4);
  const StepReply answer = Ping(port);
  EXPECT_FALSE(answer.failure);
  EXPECT_EQ(answer.byte, 'E');
  EXPECT_EQ(port.Waiting(), 0);
}

TEST(TermiosLink, TheFarSideGoingAwayFailsTheWaitAtOnce) {
  SimProcess sim(QT77_SIM_BIN, {"--hangup-after", "1"});
  ASSERT_FALSE(sim.device().empty());
  PosixSerialPort port;
  ASSERT_TRUE(port.Open(sim.device()));
  ASSERT_TRUE(port.Write("E"));
  ASSERT_EQ(port.WaitForByte(5000), WaitResult::Ready);
  EXPECT_EQ(port.ReadByte(), 'E');
  ASSERT_TRUE(port.Write("K"));  // the simulator hangs up instead of answering
  EXPECT_EQ(sim.WaitExit(5000), 0);
  // A wait on a vanished port fails; it does not run into its time limit.
  EXPECT_EQ(port.WaitForByte(60000), WaitResult::Failed);
  EXPECT_EQ(port.Waiting(), -1);
  EXPECT_FALSE(port.Write("K"));
}

TEST(TermiosLink, AnUploadWhoseDeviceGoesAwayEndsWithTheDataError) {
  TempDir dir;
  WriteWholeFile(dir.File("start.bin"), std::string(512, '\x77'));
  SimProcess sim(QT77_SIM_BIN, {"--load", dir.File("start.bin"), "--hangup-after", "51"});
  ASSERT_FALSE(sim.device().empty());
  TermiosRig rig(sim.device());
  const auto working = rig.s().model.working;
  try {
    UploadConfig(rig.s());
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(rig.fixture.Text(4, 62, 78), " DATA INCORRECT! ");
  EXPECT_EQ(rig.s().model.received[49], 0x77) << "the last address answered";
  EXPECT_EQ(rig.s().model.received[50], 0) << "nothing after it";
  EXPECT_EQ(rig.s().model.working, working);
}

TEST(TermiosLink, TheSimulatorStopsEvenWhenItsRepliesFillALineNobodyReads) {
  SimProcess sim(QT77_SIM_BIN, {});
  ASSERT_FALSE(sim.device().empty());
  PosixSerialPort port;
  ASSERT_TRUE(port.Open(sim.device()));
  // Some 20,000 unread one-byte replies fill the line: the simulator's next
  // reply blocks, and soon it stops reading the pings as well.
  const std::string pings(1000, 'E');
  for (int round = 0; round < 40 && port.Write(pings); ++round) {
  }
  EXPECT_EQ(sim.Stop(), 0) << "it needed SIGKILL";
}

TEST(TermiosLink, TheSimulatorServesADeviceFileItIsGiven) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  SimProcess sim(QT77_SIM_BIN, {"--device", ptsname(master), "--reply-e", "0x65"});
  ASSERT_FALSE(sim.device().empty());
  ASSERT_EQ(write(master, "E", 1), 1);
  pollfd p{master, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1);
  char reply = 0;
  EXPECT_EQ(read(master, &reply, 1), 1);
  EXPECT_EQ(reply, 'e');
  EXPECT_EQ(sim.Stop(), 0);
  close(master);
}

}  // namespace
}  // namespace qt77::test
