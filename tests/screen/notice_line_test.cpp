// The notice line: the selected port's device file, rewritten by F2, and why
// a transfer or file command failed, until the next command.
#include "tui/notice_line.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <functional>

#include "model/image.h"
#include "support/link_rig.h"
#include "support/session_fixture.h"
#include "tui/screen.h"

namespace qt77::test {
namespace {

PortError Refused(const std::string& device, PortReason reason, const std::string& text = "",
                  int pid = 0, const std::string& holder = "") {
  return PortError{device, reason, text, pid, holder, 0, "", "", ""};
}

struct FailureCase {
  const char* name;
  DeviceFailure failure;
  std::string group;  // the group owning the device file
  std::string expected;
};

class DeviceNoticeTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DeviceNoticeTest, SaysWhyInPlainWords) {
  const FailureCase& c = GetParam();
  EXPECT_EQ(DeviceNotice(c.failure, "/dev/ttyUSB0", c.group), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DeviceNoticeTest,
    ::testing::Values(
        // 41 characters in full: shortened from the left to fit the line.
        FailureCase{"Permission",
                    Refused("/dev/ttyUSB0", PortReason::PermissionDenied, "Permission denied"),
                    "dialout", "...ttyUSB0: permission denied (dialout)"},
        FailureCase{"InUse", Refused("/dev/ttyUSB0", PortReason::InUse, "", 1234, "picocom"), "",
                    "/dev/ttyUSB0: in use by picocom (1234)"},
        FailureCase{"NoDevice", Refused("/dev/ttyUSB9", PortReason::NoSuchDevice), "",
                    "/dev/ttyUSB9: no such device"},
        FailureCase{"Other", Refused("/dev/ttyUSB0", PortReason::Other, "Input/output error"), "",
                    "/dev/ttyUSB0: input/output error"},
        FailureCase{"Gone", Vanished{189}, "", "device gone at 37 %"},
        FailureCase{"NoReply", NoReply{211}, "", "no reply at address 211"},
        FailureCase{"NoAnswer", NoAnswer{}, "", "/dev/ttyUSB0: no answer"},
        FailureCase{"SilentK", NoReply{kNoAddress, 'K'}, "", "no reply to K"},
        FailureCase{"LateByte", ExtraByte{kNoAddress, 'S'}, "", "extra byte after S"},
        FailureCase{"Mismatch", Mismatch{{{40, 1, 2}, {41, 0, 9}}}, "",
                    "verify: 2 bytes differ, first at 40"},
        FailureCase{"Stopped", Interrupted{211, 'W'}, "", "interrupted at address 211"}),
    [](const auto& info) { return std::string(info.param.name); });

// The group is the one the port's opener found on the device file.
TEST(NoticeText, ARefusedOpenNamesTheFilesGroup) {
  PortError refused = Refused("/dev/ttyUSB0", PortReason::PermissionDenied);
  refused.group = "dialout";
  EXPECT_EQ(FailureNotice(refused, refused.device),
            FitNotice(refused.device, ": permission denied (dialout)"));
  EXPECT_EQ(FailureNotice(NoReply{7}, refused.device), "no reply at address 7");
}

TEST(NoticeText, LongNamesAreShortenedFromTheLeft) {
  const std::string deep = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  const std::string port = PortNotice(1, deep);
  EXPECT_EQ(port.size(), 39u);
  EXPECT_EQ(port, "COM1 ..." + deep.substr(deep.size() - 31));
  const std::string gone = DeviceNotice(Refused(deep, PortReason::NoSuchDevice), deep);
  EXPECT_EQ(gone.size(), 39u);
  EXPECT_EQ(gone.substr(0, 3), "...");
  EXPECT_EQ(gone.substr(gone.size() - 16), ": no such device");
  EXPECT_EQ(PortNotice(2, "/dev/ttyUSB0"), "COM2 /dev/ttyUSB0");
}

// Device names come in the locale's encoding; the screen shows code page
// 437, one cell a character, so a name is converted before it is shortened.
TEST(NoticeText, DeviceNamesInTheLocalesEncodingShowInTheScreensCodePage) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  struct Case {
    std::string device, expected;
  };
  const Case cases[] = {
      {"/dev/serial/caf\xc3\xa9", "COM1 /dev/serial/caf\x82"},
      // No code page form (the euro sign), and a byte that is no character.
      {"/dev/\xe2\x82\xac-\xff", "COM1 /dev/?-?"},
      // 40 characters but 60 bytes: shortened by characters, not bytes.
      {"/dev/" + std::string(15, 'x') + "\xc3\xa4\xc3\xb6\xc3\xbc" + std::string(17, 'y'),
       "COM1 ..." + std::string(11, 'x') + "\x84\x94\x81" + std::string(17, 'y')},
  };
  for (const Case& c : cases) EXPECT_EQ(PortNotice(1, c.device), c.expected) << c.device;
  EXPECT_EQ(DeviceNotice(NoAnswer{}, "/dev/t\xc3\xbc"), "/dev/t\x81: no answer");
  EXPECT_EQ(DeviceNotice(Refused("/dev/t\xc3\xbc", PortReason::NoSuchDevice), "/dev/t\xc3\xbc"),
            "/dev/t\x81: no such device");
  std::setlocale(LC_CTYPE, before.c_str());
}

// A fault of the port or the device, the menu key, and what the notice line
// says once the command has ended.
struct TransferCase {
  const char* name;
  const char* device;
  std::function<void(FakeSerialPort&)> fault;
  const char* key;
  std::string expected;
};

std::function<void(FakeSerialPort&)> Refuses(int error) {
  return [error](FakeSerialPort& p) {
    p.open_failures = -1;
    p.open_errno = error;
  };
}

// Silence, or two reply bytes, for the one command `letter` at `address`.
std::function<void(FakeSerialPort&)> Answers(char letter, int address, Reply reply) {
  return [=](FakeSerialPort& p) {
    p.respond = [=](const SentCommand& c) -> std::optional<Reply> {
      if (c.letter() == letter && c.address() == address) return reply;
      return std::nullopt;
    };
  };
}

// The adapter is pulled out as W `address` goes out.
std::function<void(FakeSerialPort&)> GoneAt(int address) {
  return [address](FakeSerialPort& p) {
    p.fail_write = [&p, address](const SentCommand& c) {
      if (c.letter() != 'W' || c.address() != address) return false;
      p.VanishAt(0);
      return true;
    };
  };
}

class TransferNotice : public ::testing::TestWithParam<TransferCase> {};

TEST_P(TransferNotice, SaysWhyTheCommandFailed) {
  const TransferCase& c = GetParam();
  LinkRig rig;
  rig.session.com1_device = c.device;
  c.fault(rig.port);
  rig.terminal.Type(std::string(c.key) + "   ");
  MenuState menu;
  try {
    RunMainMenu(rig.session, menu);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(rig.session.screen.Text(25, 41, 79),
            c.expected + std::string(39 - c.expected.size(), ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TransferNotice,
    ::testing::Values(
        TransferCase{"NoDevice", "/dev/ttyUSB9", Refuses(ENOENT), "d",
                     "/dev/ttyUSB9: no such device"},
        TransferCase{"NoPermission", "/dev/ttyUSB0", Refuses(EACCES), "u",
                     "/dev/ttyUSB0: permission denied"},
        TransferCase{"Held", "/dev/ttyUSB0", Refuses(EBUSY), "d",
                     "/dev/ttyUSB0: in use by another program"},
        TransferCase{"NoAnswer", "/dev/ttyUSB0", Answers('E', -1, {}), "u",
                     "/dev/ttyUSB0: no answer"},
        TransferCase{"Unplugged", "/dev/ttyUSB0", GoneAt(189), "d", "device gone at 37 %"},
        TransferCase{"Silent", "/dev/ttyUSB0", Answers('R', 211, {}), "u",
                     "no reply at address 211"},
        TransferCase{"TwoReplies", "/dev/ttyUSB0", Answers('W', 100, {{1, 'a'}, {1, 'b'}}), "d",
                     "extra byte at address 100"}),
    [](const auto& info) { return std::string(info.param.name); });

class NoticeLineScreen : public ::testing::Test {
 protected:
  std::string Notice() { return f.Text(25, 41, 79); }
  static std::string Padded(const std::string& text) {
    return text + std::string(39 - text.size(), ' ');
  }
  SessionFixture f;
};

TEST_F(NoticeLineScreen, ShowsTheSelectedPortAndF2RewritesIt) {
  f.session.com2_device = "/dev/ttyUSB1";
  f.terminal.Press(kF2);
  f.RunMenu();
  EXPECT_EQ(Notice(), Padded("COM2 /dev/ttyUSB1"));
  EXPECT_EQ(f.session.screen.At(25, 41).fg, kYellow);
}

// A file that loads with a complaint: the reason stays after the command and
// goes with the next one.
TEST_F(NoticeLineScreen, FileFailuresUntilTheNextCommand) {
  std::string too_long(700, '\0');
  too_long[kRowCount] = 2;
  std::string bad_layout(512, '\0');
  bad_layout[kRowCount] = 12;
  bad_layout[kColumnCount] = 13;
  const struct {
    std::string bytes;
    std::string expected;
  } cases[] = {{too_long, "board.cfg: 700 bytes, first 512 used"},
               {bad_layout, "board.cfg: rows+columns above 24"}};
  for (const auto& c : cases) {
    SessionFixture run;
    run.files.files["board.cfg"] = c.bytes;
    run.terminal.Type("Rboard.cfg\r  ");
    run.RunMenu();
    EXPECT_EQ(run.Text(25, 41, 79), Padded(c.expected));
    run.terminal.Press(kF2);
    run.RunMenu();
    EXPECT_EQ(run.Text(25, 41, 79), Padded("COM2 /dev/ttyS1"));
  }
}

TEST_F(NoticeLineScreen, AFileThatCannotBeOpened) {
  f.terminal.Type("Rmissing.cfg\r");
  f.RunMenu();
  EXPECT_EQ(Notice(), Padded("missing.cfg: cannot open"));
}

// A name the field took otherwise than typed: the notice line names the name
// used and why, after W and after R; a name taken as typed says nothing.
TEST_F(NoticeLineScreen, ANameTheFieldChangedIsNamed) {
  const struct {
    std::string typed;
    std::string used;
    std::string expected;
  } cases[] = {
      {"my panel.cfg", "mypanel.cfg", "no blanks: used mypanel.cfg"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRSTUY",
       "cut to 22: used ABCDEFGHIJKLMNOPQRSTUY"},
      {"a b c d e f g h i j k l m", "abcdefghijkm", "cut, no blanks: used abcdefghijkm"},
      {" lead.cfg", "lead.cfg", "no blanks: used lead.cfg"},
      {"plain.cfg", "plain.cfg", "COM1 /dev/ttyS0"},
  };
  for (const auto& c : cases) {
    SessionFixture run;
    run.terminal.Type("W" + c.typed + "\rx");
    run.RunMenu();
    EXPECT_EQ(run.files.files.count(c.used), 1u) << c.typed;
    EXPECT_EQ(run.Text(25, 41, 79), Padded(c.expected)) << c.typed;
    run.terminal.Type("R" + c.typed + "\rx");
    run.RunMenu();
    EXPECT_EQ(run.Text(25, 41, 79), Padded(c.expected)) << "R " << c.typed;
  }
  // A failure names the file it used; why the name differs from what was
  // typed follows it.
  const struct {
    std::string typed;
    std::string expected;
  } failures[] = {
      {"no such", "nosuch: cannot open; no blanks"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "...KLMNOPQRSTUY: cannot open; cut to 22"},
  };
  for (const auto& c : failures) {
    SessionFixture failed;
    failed.terminal.Type("R" + c.typed + "\r");
    failed.RunMenu();
    EXPECT_EQ(failed.Text(25, 41, 79), Padded(c.expected)) << "the failure says more";
  }
}

// R and U that kept the work they replaced name the kept file after their own
// notice, by its time where the whole name does not fit.
TEST(KeptWorkNotice, FollowsTheCommandsOwnNotice) {
  const KeptImage kept{"state/unsaved-2026-12-23T14-05-09.cfg", std::nullopt};
  const KeptImage again{"state/unsaved-2026-12-23T14-05-09-2.cfg", std::nullopt};
  const KeptImage failed{"", FileError{FileError::Code::CannotWrite, "state/u.cfg", "disk full"}};
  const struct {
    const KeptImage& kept;
    std::string notice;
    std::string expected;
  } cases[] = {
      {kept, "", "kept unsaved-2026-12-23T14-05-09.cfg"},
      {kept, "...state/history.jsonl: record not kept", "...cord not kept; kept ...T14-05-09.cfg"},
      {again, "no blanks: used mya.cfg", "...sed mya.cfg; kept ...T14-05-09-2.cfg"},
      {failed, "", "work not kept: disk full; Ctrl-Z"},
      {failed, "history.jsonl: record not kept", "...cord not kept; work not kept; Ctrl-Z"},
  };
  for (const auto& c : cases) {
    const std::string notice = KeptWorkNotice(c.kept, c.notice);
    EXPECT_EQ(notice, c.expected) << c.notice;
    EXPECT_LE(notice.size(), 39u) << notice;
  }
}

// Q that cannot keep the work says the reason the failure carries, whatever
// its file is called; a failure without one is said whole.
TEST(UnsavedNotice, SaysTheReasonTheFailureCarries) {
  using Code = FileError::Code;
  const struct {
    FileError error;
    std::string expected;
  } cases[] = {
      {FileError{Code::CannotWrite, "state/u.cfg", "Disk full"}, "unsaved: disk full; Q quits"},
      {FileError{Code::CannotWrite, "a: u.cfg", ""}, "unsaved: cannot write a: u.cfg; Q quits"},
      {FileError{Code::NotKept, "", "no state folder (HOME is not set)"},
       "...te folder (home is not set); Q quits"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnsavedNotice(c.error), c.expected) << c.error.Message();
}

}  // namespace
}  // namespace qt77::test
