// The serial link over the fake port: open attempts, the short wait, the
// reply wait, the flush, the presence check and the menu's message when it
// goes unanswered, and the guard against a reply that came late to an
// earlier step.
#include <gtest/gtest.h>

#include "device/engine.h"
#include "support/case_name.h"
#include "support/link_rig.h"
#include "tui/screen.h"
#include "tui/transfers/transfer.h"

namespace qt77::test {
namespace {

// Drives the serial link from its single waits up to the menu's upload, over a fake port and a
// fake clock, so that the tests can state exact milliseconds. Bytes are either injected with the
// time they arrive or come as replies to commands, from the port's image or from a respond
// function that replaces them. The fixture opens the port before each test. The parameterized
// tests build a rig of their own, because the open attempts must start from a closed port and the
// short wait from time 0.
class LinkPort : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig.port.Open("/dev/com1")); }
  LinkRig rig;
  // These refer to parts of rig, which must be declared before them because members are
  // initialized in order of declaration.
  Session& s = rig.session;
  FakeSerialPort& port = rig.port;
  FakeClock& clock = rig.clock;
};

// The attempts expected are the failures plus one, but at most three: two failures still open the
// port on the third try, three do not.
struct OpenCase {
  int PortNumber;
  int failures;  // -1: the port never opens
  bool opens;
  size_t expected_attempts;
  const char* device;
};

// GoogleTest finds this by its name and argument type, and prints a case in words rather than as
// raw bytes.
void PrintTo(const OpenCase& c, std::ostream* os) {
  *os << "COM" << c.PortNumber;
  if (c.failures < 0) *os << " never opening";
  if (c.failures >= 0) *os << " failing " << c.failures << " times";
}

class LinkOpen : public ::testing::TestWithParam<OpenCase> {};

// The menu's upload tries the selected port's device up to three times;
// the data error only when none of them opened.
TEST_P(LinkOpen, TriesTheSelectedDeviceUpToThreeTimes) {
  const OpenCase& c = GetParam();
  LinkRig rig;
  // Keys for the prompts the upload may raise; a wait for a key with none left would end the
  // script with an exception.
  rig.terminal.Type("abcd");
  rig.port.open_failures = c.failures;
  rig.session.PortNumber = c.PortNumber;
  UploadConfig(rig.session);
  // Only a successful attempt counts in opens, while devices_tried holds the failed ones too.
  EXPECT_EQ(rig.port.opens, c.opens ? 1 : 0);
  ASSERT_EQ(rig.port.devices_tried.size(), c.expected_attempts);
  for (const std::string& d : rig.port.devices_tried) EXPECT_EQ(d, c.device);
  EXPECT_EQ(rig.port.commands.empty(), !c.opens);
  EXPECT_TRUE(rig.clock.pauses().empty()) << "the attempts follow each other at once";
}

INSTANTIATE_TEST_SUITE_P(Table, LinkOpen,
                         ::testing::Values(OpenCase{1, 0, true, 1, "/dev/com1"},
                                           OpenCase{2, 0, true, 1, "/dev/com2"},
                                           OpenCase{1, 1, true, 2, "/dev/com1"},
                                           OpenCase{2, 2, true, 3, "/dev/com2"},
                                           OpenCase{1, 3, false, 3, "/dev/com1"},
                                           OpenCase{2, -1, false, 3, "/dev/com2"}),
                         CaseName());

TEST_F(LinkPort, AStepWritesItsBytesUnchangedAndASendThatFailsIsNoReply) {
  // The length is given because the command holds a zero, at which a C string would end. Its
  // address bytes 1 and 0 make 256, the address passed along.
  const std::string command("W\x01\x00\x0d", 4);
  EXPECT_FALSE(Exchange(port, command, 'W', 256).failure);
  ASSERT_EQ(port.commands.size(), 1u);
  EXPECT_EQ(port.commands[0].bytes, command);
  port.fail_write = [](const SentCommand&) { return true; };
  const Outcome failed = Exchange(port, command, 'W', 256).failure;
  ASSERT_TRUE(failed);
  // A failed send is reported as the same kind of failure as silence.
  EXPECT_TRUE(std::holds_alternative<NoReply>(*failed));
}

struct ShortWaitCase {
  int64_t arrives_ms;  // -1: nothing comes
  WaitResult expected;
  int64_t expected_end_ms;
};

void PrintTo(const ShortWaitCase& c, std::ostream* os) {
  if (c.arrives_ms < 0) *os << "nothing comes";
  if (c.arrives_ms >= 0) *os << "a byte at " << c.arrives_ms << " ms";
}

class LinkShortWait : public ::testing::TestWithParam<ShortWaitCase> {};

// Nineteen steps in 1900 ms make 100 ms each, yet a byte at 150 ms is taken at 150 and not at the
// end of its step.
TEST_P(LinkShortWait, TakesAByteAtOnceAndGivesUpAfterNineteenSteps) {
  const ShortWaitCase& c = GetParam();
  LinkRig rig;
  ASSERT_TRUE(rig.port.Open("/dev/com1"));
  if (c.arrives_ms >= 0) rig.port.Inject(0x5A, c.arrives_ms);
  EXPECT_EQ(ShortWait(rig.port), c.expected);
  EXPECT_EQ(rig.clock.NowMs(), c.expected_end_ms);
  // The wait only tells that a byte is there; it must still be unread afterwards.
  if (c.expected == WaitResult::Ready) {
    EXPECT_EQ(rig.port.ReadByte(), 0x5A);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LinkShortWait,
                         ::testing::Values(ShortWaitCase{0, WaitResult::Ready, 0},
                                           ShortWaitCase{1, WaitResult::Ready, 1},
                                           ShortWaitCase{150, WaitResult::Ready, 150},
                                           ShortWaitCase{1899, WaitResult::Ready, 1899},
                                           ShortWaitCase{1901, WaitResult::Timeout, 1900},
                                           ShortWaitCase{2000, WaitResult::Timeout, 1900},
                                           ShortWaitCase{-1, WaitResult::Timeout, 1900}),
                         CaseName());

TEST_F(LinkPort, ShortWaitEndsAtOnceOnALineErrorOrAVanishedPort) {
  // The line error holds for one check only, so the second wait runs on until the port vanishes at
  // 350 ms, in the middle of its fourth step.
  port.FailNextCheck();
  EXPECT_EQ(ShortWait(port), WaitResult::Failed);
  EXPECT_EQ(clock.NowMs(), 0);
  port.VanishAt(350);
  EXPECT_EQ(ShortWait(port), WaitResult::Failed);
  EXPECT_EQ(clock.NowMs(), 350);
}

TEST_F(LinkPort, ReplyWaitTakesExactlyOneByte) {
  port.Inject(0x41, clock.NowMs() + 3);
  const StepReply reply = AwaitReply(port, 'R', 0);
  EXPECT_FALSE(reply.failure);
  EXPECT_EQ(reply.byte, 0x41);
}

TEST_F(LinkPort, ReplyWaitFailsOnSilenceAfterOneSecondAndOnAVanishedPortAtOnce) {
  Outcome failed = AwaitReply(port, 'R', 0).failure;
  ASSERT_TRUE(failed);
  EXPECT_TRUE(std::holds_alternative<NoReply>(*failed));
  EXPECT_EQ(clock.NowMs(), kReplyTimeLimitMs);
  // The first wait has already used up its whole limit on this clock, so the time of vanishing is
  // counted from now.
  port.VanishAt(clock.NowMs() + 20);
  failed = AwaitReply(port, 'R', 0).failure;
  ASSERT_TRUE(failed);
  EXPECT_TRUE(std::holds_alternative<Vanished>(*failed));
  EXPECT_EQ(clock.NowMs(), kReplyTimeLimitMs + 20);
}

TEST_F(LinkPort, ReplyWaitFailsWhenASecondByteIsAlreadyWaiting) {
  // Both bytes arrive at 2 ms, so the second is already there when the first is taken. The command
  // letter and address passed to AwaitReply serve to name the step in the message.
  port.Inject(1, 2);
  port.Inject(2, 2);
  const Outcome failed = AwaitReply(port, 'R', 9).failure;
  ASSERT_TRUE(failed);
  EXPECT_EQ(Describe(*failed), "an extra byte at R at address 9");
}

TEST_F(LinkPort, ASecondByteThatComesLaterStaysForTheNextStep) {
  port.Inject(1, 2);
  // One millisecond later than the reply: the wait has returned by then, so the byte is left for
  // the check that the next Exchange makes before it sends.
  port.Inject(2, 3);
  const StepReply reply = AwaitReply(port, 'R', 0);
  EXPECT_FALSE(reply.failure);
  EXPECT_EQ(reply.byte, 1);
  EXPECT_EQ(port.bytes_pending(), 1u);
}

TEST_F(LinkPort, AStepWithALateByteWaitingFailsWithoutSending) {
  port.Inject(7, 0);
  const Outcome failed = Exchange(port, std::string("R\0\5", 3), 'R', 5).failure;
  ASSERT_TRUE(failed);
  EXPECT_EQ(Describe(*failed), "an extra byte at R at address 5");
  EXPECT_TRUE(port.commands.empty()) << "taken as the reply, it would shift every later byte";
}

TEST_F(LinkPort, AStepSendsAndTakesTheOneReply) {
  port.image[300] = 0xC3;
  // The address goes high byte first: 1 * 256 + 0x2C (44) is 300.
  const StepReply reply = Exchange(port, std::string("R\1\x2c", 3), 'R', 300);
  EXPECT_FALSE(reply.failure);
  EXPECT_EQ(reply.byte, 0xC3);
}

TEST_F(LinkPort, FlushDiscardsWhatIsWaitingAndNothingThatComesLater) {
  port.Inject('x', 0);
  port.Inject('y', 0);
  port.Inject('z', 5);
  Flush(port);
  // Waiting counts only bytes that have arrived, while bytes_pending also holds 'z', which is due
  // at 5 ms.
  EXPECT_EQ(port.Waiting(), 0);
  EXPECT_EQ(port.bytes_pending(), 1u);
}

TEST_F(LinkPort, PingTakesAnyByteAsTheAnswer) {
  // A zero byte is an answer too, so success has to be read from failure and not from the byte's
  // value.
  port.respond = [](const SentCommand&) { return Reply{{4, 0x00}}; };
  const StepReply answer = Ping(port);
  EXPECT_FALSE(answer.failure);
  EXPECT_EQ(answer.byte, 0x00);
  ASSERT_EQ(port.commands.size(), 1u);
  EXPECT_EQ(port.commands[0].bytes, "E");
}

TEST_F(LinkPort, StaleBytesBeforeThePingAreNoAnswer) {
  port.Inject('E', 0);
  // An empty Reply is silence. The stale byte equals the ping's own letter, so if it were not
  // flushed it would pass for an answer.
  port.respond = [](const SentCommand&) { return Reply{}; };
  const Outcome failed = Ping(port).failure;
  ASSERT_TRUE(failed);
  EXPECT_TRUE(std::holds_alternative<NoAnswer>(*failed));
  EXPECT_EQ(port.bytes_received, 1u) << "the stale byte was flushed";
}

TEST_F(LinkPort, NoResponseMessageInTheStatusBoxThenCleared) {
  port.respond = [](const SentCommand&) { return Reply{}; };
  rig.terminal.Type("x");
  UploadConfig(s);
  // at_keys holds the status box as it stood at each wait for a key, so the text can be checked
  // although the box is blank after the upload.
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
  // No key is typed, so the wait for one throws and leaves the box on the screen; a key press
  // would have cleared it before the checks.
  try {
    UploadConfig(s);
  } catch (const ScriptEnded&) {
  }
  // 218 and 217 are the upper left and lower right corners of a single-line frame in code page
  // 437.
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
  UploadConfig(s);
  EXPECT_EQ(rig.terminal.at_beeps[0][1], "NO QT-77 RESPONSE");
  // With nothing sent there is no reply to wait for, so the 1900 ms of a silent device do not
  // pass.
  EXPECT_EQ(clock.NowMs(), 0);
  EXPECT_EQ(rig.terminal.beeps(), 1);
}

TEST_F(LinkPort, ALateAnswerCountsAsAbsentAndIsFlushedBeforeTheNextPing) {
  port.respond = [](const SentCommand& c) {
    // Only the ping sent at time 0 gets the late reply. It gives up at 1900 ms, 'L' arrives at
    // 2000, and the second ping at 2400 must discard it before taking its own 'E'.
    return c.at_ms == 0 ? Reply{{2000, 'L'}} : Reply{{1, 'E'}};
  };
  EXPECT_TRUE(Ping(port).failure);
  clock.Advance(500);
  const StepReply answer = Ping(port);
  EXPECT_FALSE(answer.failure);
  EXPECT_EQ(answer.byte, 'E');
}

}  // namespace
}  // namespace qt77::test
