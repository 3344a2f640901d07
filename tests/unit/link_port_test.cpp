// The serial link over the fake port: open attempts, the short wait, the
// reply wait, the flush, the presence check and its message, and the guard
// against a reply that came late to an earlier step.
#include <gtest/gtest.h>

#include "support/link_rig.h"
#include "tui/screen.h"
#include "tui/transfers/serial_link.h"

namespace qt77::test {
namespace {

class LinkPort : public ::testing::Test {
 protected:
  void SetUp() override { rig.port.Open("/dev/com1"); }
  LinkRig rig;
  Session& s = rig.session;
  FakeSerialPort& port = rig.port;
  FakeClock& clock = rig.clock;
};

struct OpenCase {
  int PortNumber;
  int failures;  // -1: the port never opens
  int expected_status;
  size_t expected_attempts;
  const char* device;
};

class LinkOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(LinkOpen, TriesTheSelectedDeviceUpToThreeTimesAndShowsNothing) {
  const OpenCase& c = GetParam();
  LinkRig rig;
  rig.port.open_failures = c.failures;
  rig.session.PortNumber = c.PortNumber;
  const TextScreen before = rig.session.screen;
  OpenPort(rig.session);
  EXPECT_EQ(rig.session.LinkStatus, c.expected_status);
  EXPECT_EQ(rig.port.is_open(), c.expected_status < 3);
  ASSERT_EQ(rig.port.devices_tried.size(), c.expected_attempts);
  for (const std::string& d : rig.port.devices_tried) EXPECT_EQ(d, c.device);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(rig.session.screen.Row(r), before.Row(r));
  EXPECT_EQ(rig.terminal.beeps(), 0);
  EXPECT_TRUE(rig.clock.pauses().empty()) << "the attempts follow each other at once";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkOpen,
    ::testing::Values(OpenCase{1, 0, 0, 1, "/dev/com1"}, OpenCase{2, 0, 0, 1, "/dev/com2"},
                      OpenCase{1, 1, 1, 2, "/dev/com1"}, OpenCase{2, 2, 2, 3, "/dev/com2"},
                      OpenCase{1, 3, 3, 3, "/dev/com1"}, OpenCase{2, -1, 3, 3, "/dev/com2"}));

TEST_F(LinkPort, SendStringWritesTheBufferUnchangedAndReportsFailure) {
  s.SendBuffer = std::string("W\x01\x00\x0d", 4);
  SendString(s);
  EXPECT_EQ(s.LinkStatus, 0);
  ASSERT_EQ(port.commands.size(), 1u);
  EXPECT_EQ(port.commands[0].bytes, s.SendBuffer);
  port.fail_write = [](const SentCommand&) { return true; };
  SendString(s);
  EXPECT_EQ(s.LinkStatus, 1);
}

struct ShortWaitCase {
  int64_t arrives_ms;  // -1: nothing comes
  int expected_status;
  int64_t expected_end_ms;
};

class LinkShortWait : public ::testing::TestWithParam<ShortWaitCase> {};

TEST_P(LinkShortWait, TakesAByteAtOnceAndGivesUpAfterNineteenSteps) {
  const ShortWaitCase& c = GetParam();
  LinkRig rig;
  rig.port.Open("/dev/com1");
  if (c.arrives_ms >= 0) rig.port.Inject(0x5A, c.arrives_ms);
  ReceiveByte(rig.session);
  EXPECT_EQ(rig.session.LinkStatus, c.expected_status);
  EXPECT_EQ(rig.clock.NowMs(), c.expected_end_ms);
  if (c.expected_status == 0) {
    EXPECT_EQ(rig.session.ReceivedChar, 0x5A);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LinkShortWait,
                         ::testing::Values(ShortWaitCase{0, 0, 0}, ShortWaitCase{1, 0, 1},
                                           ShortWaitCase{150, 0, 150}, ShortWaitCase{1899, 0, 1899},
                                           ShortWaitCase{1901, 1, 1900},
                                           ShortWaitCase{2000, 1, 1900},
                                           ShortWaitCase{-1, 1, 1900}));

TEST_F(LinkPort, ShortWaitEndsAtOnceOnALineErrorOrAVanishedPort) {
  port.FailNextCheck();
  ReceiveByte(s);
  EXPECT_EQ(s.LinkStatus, 1);
  EXPECT_EQ(clock.NowMs(), 0);
  port.VanishAt(350);
  ReceiveByte(s);
  EXPECT_EQ(s.LinkStatus, 1);
  EXPECT_EQ(clock.NowMs(), 350);
}

TEST_F(LinkPort, ReplyWaitKeepsTheSendResultWhenExactlyOneByteCame) {
  for (const int send_status : {0, 1}) {
    port.Inject(0x41, clock.NowMs() + 3);
    s.LinkStatus = send_status;
    AwaitReply(s);
    EXPECT_EQ(s.LinkStatus, send_status);
    EXPECT_EQ(s.ReceivedChar, 0x41);
  }
}

TEST_F(LinkPort, ReplyWaitFailsOnSilenceAfterOneSecondAndOnAVanishedPortAtOnce) {
  s.LinkStatus = 0;
  AwaitReply(s);
  EXPECT_EQ(s.LinkStatus, 1);
  EXPECT_EQ(clock.NowMs(), kReplyTimeLimitMs);
  port.VanishAt(clock.NowMs() + 20);
  s.LinkStatus = 0;
  AwaitReply(s);
  EXPECT_EQ(s.LinkStatus, 1);
  EXPECT_EQ(clock.NowMs(), kReplyTimeLimitMs + 20);
}

TEST_F(LinkPort, ReplyWaitFailsWhenASecondByteIsAlreadyWaiting) {
  port.Inject(1, 2);
  port.Inject(2, 2);
  s.LinkStatus = 0;
  AwaitReply(s);
  EXPECT_EQ(s.LinkStatus, 1);
}

TEST_F(LinkPort, ASecondByteThatComesLaterStaysForTheNextStep) {
  port.Inject(1, 2);
  port.Inject(2, 3);
  s.LinkStatus = 0;
  AwaitReply(s);
  EXPECT_EQ(s.LinkStatus, 0);
  EXPECT_EQ(s.ReceivedChar, 1);
  EXPECT_EQ(port.bytes_pending(), 1u);
}

TEST_F(LinkPort, AStepWithALateByteWaitingFailsWithoutSending) {
  port.Inject(7, 0);
  s.SendBuffer = std::string("R\0\5", 3);
  ExchangeCommand(s);
  EXPECT_EQ(s.LinkStatus, 1);
  EXPECT_TRUE(port.commands.empty()) << "taken as the reply, it would shift every later byte";
}

TEST_F(LinkPort, ExchangeCommandSendsAndTakesTheOneReply) {
  port.image[300] = 0xC3;
  s.SendBuffer = std::string("R\1\x2c", 3);
  ExchangeCommand(s);
  EXPECT_EQ(s.LinkStatus, 0);
  EXPECT_EQ(s.ReceivedChar, 0xC3);
}

TEST_F(LinkPort, FlushDiscardsWhatIsWaitingAndNothingThatComesLater) {
  port.Inject('x', 0);
  port.Inject('y', 0);
  port.Inject('z', 5);
  FlushPort(s);
  EXPECT_EQ(port.Waiting(), 0);
  EXPECT_EQ(port.bytes_pending(), 1u);
}

TEST_F(LinkPort, PingTakesAnyByteAsTheAnswer) {
  port.respond = [](const SentCommand&) { return Reply{{4, 0x00}}; };
  PingDevice(s);
  EXPECT_EQ(s.LinkStatus, 0);
  ASSERT_EQ(port.commands.size(), 1u);
  EXPECT_EQ(port.commands[0].bytes, "E");
  EXPECT_EQ(rig.terminal.beeps(), 0);
}

TEST_F(LinkPort, StaleBytesBeforeThePingAreNoAnswer) {
  port.Inject('E', 0);
  port.respond = [](const SentCommand&) { return Reply{}; };
  rig.terminal.Type("x");
  PingDevice(s);
  EXPECT_EQ(s.LinkStatus, 1);
  EXPECT_EQ(port.bytes_received, 1u) << "the stale byte was flushed";
}

TEST_F(LinkPort, NoResponseMessageInTheStatusBoxThenCleared) {
  port.respond = [](const SentCommand&) { return Reply{}; };
  rig.terminal.Type("x");
  PingDevice(s);
  EXPECT_EQ(s.LinkStatus, 1);
  ASSERT_EQ(rig.terminal.at_keys.size(), 1u);
  EXPECT_EQ(rig.terminal.at_keys[0],
            (StatusLines{"***** ERROR *****", "NO QT-77 RESPONSE", " (PRESS ANY KEY) "}));
  EXPECT_EQ(rig.terminal.at_beeps, rig.terminal.at_keys) << "the beep comes with the text";
  EXPECT_EQ(clock.NowMs(), 1900);
  EXPECT_TRUE(rig.StatusBoxBlank());
  EXPECT_EQ(rig.terminal.KeysLeft(), 0u);
}

TEST_F(LinkPort, NoResponseTextsAreGreenInAFramedBox) {
  port.respond = [](const SentCommand&) { return Reply{}; };
  try {
    PingDevice(s);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(s.screen.CharAt(2, 60), 218);
  EXPECT_EQ(s.screen.CharAt(6, 79), 217);
  for (int r = 3; r <= 5; ++r) {
    EXPECT_EQ(s.screen.At(r, 62).fg, kGreen);
    EXPECT_EQ(s.screen.At(r, 62).bg, kBlack);
  }
}

TEST_F(LinkPort, AFailedPingSendShowsTheMessageWithoutWaiting) {
  port.fail_write = [](const SentCommand&) { return true; };
  rig.terminal.Type("x");
  PingDevice(s);
  EXPECT_EQ(s.LinkStatus, 1);
  EXPECT_EQ(clock.NowMs(), 0);
  EXPECT_EQ(rig.terminal.beeps(), 1);
}

TEST_F(LinkPort, ALateAnswerCountsAsAbsentAndIsFlushedBeforeTheNextPing) {
  port.respond = [](const SentCommand& c) {
    return c.at_ms == 0 ? Reply{{2000, 'L'}} : Reply{{1, 'E'}};
  };
  rig.terminal.Type("xx");
  PingDevice(s);
  EXPECT_EQ(s.LinkStatus, 1);
  clock.Advance(500);
  PingDevice(s);
  EXPECT_EQ(s.LinkStatus, 0);
  EXPECT_EQ(s.ReceivedChar, 'E');
}

}  // namespace
}  // namespace qt77::test
