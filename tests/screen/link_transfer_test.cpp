// Upload and download over the fake port: the commands and their address
// bytes, the byte counts, the progress figures, the status box at every key
// wait, and every failure ending.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "jobs/line_traces.h"
#include "model/image.h"
#include "support/link_rig.h"
#include "tui/main_screen.h"
#include "tui/screen.h"
#include "tui/status_box.h"
#include "tui/transfers/transfer.h"

namespace qt77::test {
namespace {

// Each text is 17 characters, the inner width of the status box, columns 62 to 78. The comparisons
// are exact, so the spaces at both ends count.
const StatusLines kDataError{" **** ERROR **** ", " DATA INCORRECT! ", " (PRESS ANY KEY) "};
const StatusLines kNoResponse{"***** ERROR *****", "NO QT-77 RESPONSE", " (PRESS ANY KEY) "};

// A device image that decodes: a 2 by 3 matrix, every other cell a pattern.
ImageBytes DeviceImage() {
  ImageBytes image{};
  // The cast keeps the low eight bits: address 1 holds 10 and address 100 holds 703 - 512 = 191.
  // The values repeat after 256 addresses, so a mix-up of the high address byte does not show in
  // the data and is checked on the commands instead.
  for (int a = 0; a < 512; ++a) image[static_cast<size_t>(a)] = static_cast<uint8_t>(a * 7 + 3);
  // The counts are written after the pattern, as its values at these two addresses would not give
  // this small matrix.
  image[kRowCount] = 2;
  image[kColumnCount] = 3;
  return image;
}

std::vector<char> Letters(const FakeSerialPort& port) {
  std::vector<char> letters;
  for (const SentCommand& c : port.commands) letters.push_back(c.letter());
  return letters;
}

class Transfer : public ::testing::Test {
 protected:
  // Enough keys for every key wait a transfer can reach.
  void SetUp() override { rig.terminal.Type("abcd"); }
  // Just the menu entry of the result is kept; the tests read everything else from the rig.
  MenuEntry Upload() { return UploadConfig(rig.session).entry; }
  MenuEntry Download() { return DownloadConfig(rig.session).entry; }
  // Every command of one letter, in order.
  std::vector<SentCommand> Of(char letter) const {
    std::vector<SentCommand> out;
    for (const SentCommand& c : rig.port.commands)
      if (c.letter() == letter) out.push_back(c);
    return out;
  }
  void ExpectClosedAndCleared() {
    EXPECT_FALSE(rig.port.is_open());
    // Comparing the two counts catches a port that was closed twice as well as one left open.
    EXPECT_EQ(rig.port.closes, rig.port.opens);
    EXPECT_TRUE(rig.StatusBoxBlank());
  }

  // The two references below are bound to parts of rig, so rig has to be declared before them.
  LinkRig rig;
  Session& s = rig.session;
  FakeSerialPort& port = rig.port;
};

TEST_F(Transfer, UploadReadsEveryAddressIntoTheReceivedImage) {
  port.image = DeviceImage();
  EXPECT_EQ(Upload(), MenuEntry::MenuKeyWait);
  const std::vector<SentCommand> reads = Of('R');
  ASSERT_EQ(reads.size(), 512u);
  for (int n = 0; n < 512; ++n) {
    ASSERT_EQ(reads[static_cast<size_t>(n)].bytes.size(), 3u);
    // The address is the loop counter, which checks order and completeness together: no address is
    // skipped, repeated or read out of turn.
    ASSERT_EQ(reads[static_cast<size_t>(n)].address(), n);
  }
  EXPECT_EQ(port.commands.front().bytes, "E");
  EXPECT_EQ(port.commands.back().bytes, "Q");
  // One byte for E, 512 reads of three bytes and one for Q make 1538. The device answers E and
  // every read with one byte, 513 in all, and nothing is counted for Q.
  EXPECT_EQ(port.bytes_sent, 1538u);
  EXPECT_EQ(port.bytes_received, 513u);
  EXPECT_TRUE(std::equal(port.image.begin(), port.image.end(), s.model.received.begin()));
  EXPECT_EQ(s.model.RowCount(), 2) << "the decoder took the image over";
  EXPECT_EQ(s.model.ColumnCount(), 3);
  ASSERT_EQ(rig.terminal.at_keys.size(), 1u);
  EXPECT_EQ(rig.terminal.at_keys[0],
            (StatusLines{" LOADING CONFIG  ", ProgressText(511) + "       ", " (PRESS ANY KEY) "}));
  EXPECT_EQ(ProgressText(511), "     100 %");
  ExpectClosedAndCleared();
  EXPECT_EQ(s.SidePanelShown, SidePanel::ConfigTable);
}

TEST_F(Transfer, DownloadWritesTheEncodedWorkingImage) {
  s.model.working[kTypematicSettings] = 0x5D;
  EXPECT_EQ(Download(), MenuEntry::MenuKeyWait);
  // E, K, 512 writes, S and Q make 516 commands.
  EXPECT_EQ(Letters(port).size(), 516u);
  EXPECT_EQ(port.commands[0].bytes, "E");
  EXPECT_EQ(port.commands[1].bytes, "K");
  const std::vector<SentCommand> writes = Of('W');
  ASSERT_EQ(writes.size(), 512u);
  for (int n = 0; n < 512; ++n) {
    const SentCommand& w = writes[static_cast<size_t>(n)];
    ASSERT_EQ(w.bytes.size(), 4u);
    ASSERT_EQ(w.address(), n);
    // The working image is read after the download has run, so the comparison is with what the
    // encoder left there and not with what it held before.
    ASSERT_EQ(w.value(), s.model.working[static_cast<size_t>(n)]);
  }
  EXPECT_EQ(port.commands[514].bytes, "S");
  EXPECT_EQ(port.commands[515].bytes, "Q");
  // A write is four bytes, so 4 * 512 and the four single letters give 2052. Each command except Q
  // is answered with one byte, which makes 515.
  EXPECT_EQ(port.bytes_sent, 2052u);
  EXPECT_EQ(port.bytes_received, 515u);
  EXPECT_EQ(port.image[kTypematicSettings], 0x5D);
  ASSERT_EQ(rig.terminal.at_keys.size(), 1u);
  EXPECT_EQ(rig.terminal.at_keys[0],
            (StatusLines{" SETTING CONFIG  ", "     100 %       ", " (PRESS ANY KEY) "}));
  ExpectClosedAndCleared();
}

TEST_F(Transfer, AddressesTravelHighByteFirst) {
  Upload();
  Download();
  for (const char letter : {'R', 'W'}) {
    const std::vector<SentCommand> cs = Of(letter);
    ASSERT_EQ(cs.size(), 512u);
    // 255 and 256 lie on either side of the carry into the high byte, and 511 is the last address.
    for (const auto& [address, high, low] :
         {std::tuple{255, 0, 255}, std::tuple{256, 1, 0}, std::tuple{511, 1, 255}}) {
      const std::string& bytes = cs[static_cast<size_t>(address)].bytes;
      // Without the cast a byte of 255 could be read as -1, since char may be signed.
      EXPECT_EQ(static_cast<uint8_t>(bytes[1]), high) << letter << " " << address;
      EXPECT_EQ(static_cast<uint8_t>(bytes[2]), low) << letter << " " << address;
    }
  }
}

// The progress text after address n, as the screen shows it when the
// command for the next address goes out.
TEST_F(Transfer, ProgressFiguresOfBothTransfers) {
  std::map<int, std::string> seen;
  std::set<int> colours;
  port.respond = [&](const SentCommand& c) -> std::optional<Reply> {
    // The command for address n finds the figure of n - 1 on the screen. Address 0 has no
    // predecessor, and commands without an address report a negative one, so the test for more
    // than 0 leaves both out. Returning nothing lets the fake device answer as usual.
    if (c.address() > 0) seen[c.address() - 1] = s.screen.Text(4, 62, 71);
    if (c.address() > 0) colours.insert(s.screen.At(4, 69).fg * 16 + s.screen.At(4, 69).bg);
    return std::nullopt;
  };
  for (const auto& run : {std::function<MenuEntry()>([&] { return Upload(); }),
                          std::function<MenuEntry()>([&] { return Download(); })}) {
    // The map is emptied before each run; otherwise the download could pass on the figures of the
    // upload.
    seen.clear();
    run();
    EXPECT_EQ(seen[0], "       0 %");
    // The figures agree with (n + 1) * 100 / 512 where a half goes to the even number: address 63
    // gives 12.5 and shows 12, address 191 gives 37.5 and shows 38.
    EXPECT_EQ(seen[63], "      12 %");
    EXPECT_EQ(seen[191], "      38 %");
    EXPECT_EQ(seen[255], "      50 %");
    EXPECT_EQ(colours, std::set<int>{kGreen * 16 + kBlack});
  }
}

// The settings file's trace: U and D on either port go to one file, each
// transfer opening with its port's name; the screens and the wire are
// those of an untraced run.
TEST_F(Transfer, TheMenusTransfersAreTracedToOneFile) {
  port.image = DeviceImage();
  Upload();
  // The first run has no trace and serves as the pattern. Commands and recorded screens are then
  // cleared, so the second run can be compared from its beginning.
  const std::vector<SentCommand> untraced = port.commands;
  const std::vector<StatusLines> shown = rig.terminal.at_keys;
  port.commands.clear();
  rig.terminal.at_keys.clear();
  rig.terminal.Type("abcd");
  TraceFiles traces(rig.files, rig.clock, "line.txt", false);
  s.jobs.trace = traces.Source();
  Upload();
  EXPECT_EQ(rig.terminal.at_keys, shown);
  ASSERT_EQ(port.commands.size(), untraced.size());
  for (size_t i = 0; i < untraced.size(); ++i) EXPECT_EQ(port.commands[i].bytes, untraced[i].bytes);
  s.PortNumber = 2;
  Download();
  const std::string& trace = rig.files.files["line.txt"];
  const size_t second = trace.find(" # open /dev/com2\n");
  // rfind with start 0 can match at the very beginning alone, so this says that the file starts
  // with the first port's opening line. The write to address 511 is looked for behind the second
  // opening line.
  EXPECT_EQ(trace.rfind("0.000 # open /dev/com1\n", 0), 0u) << trace.substr(0, 200);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(trace.find(" > W 01 FF ", second), std::string::npos);
}

TEST_F(Transfer, PortSelectionFollowsPortNumber) {
  s.PortNumber = 2;
  Upload();
  ASSERT_FALSE(port.devices_tried.empty());
  EXPECT_EQ(port.devices_tried[0], "/dev/com2");
}

// One failing transfer: how the fake port is set up, what the status box
// shows at the message's key wait, the commands sent.
struct FailureCase {
  const char* name;
  std::function<void(FakeSerialPort&)> setup;
  StatusLines shown;
  std::string last_command;  // as "R 100" (letter and address) or "E", "" for none
  // Read at the beep and not at the key wait. For a data error the progress figure is still in row
  // 4 at that moment, and the message's own second line has replaced it by the time a key is
  // awaited.
  std::string row4_at_beep;  // columns 62..71 when the message beeps
};

// GoogleTest finds this through the namespace of the argument and prints the case's name in a
// failure instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const std::string kBlank(10, ' ');
// Ten characters, to match columns 62 to 71. It is built from kNoResponse and must stay below it,
// because constants in one file are initialised in the order they are written.
const std::string kNoResponseRow4 = kNoResponse[1].substr(0, 10);

std::string Describe(const SentCommand& c) {
  // address() is negative for a command that carries none, and then the bytes themselves are the
  // description, such as "E".
  return c.address() >= 0 ? std::string(1, c.letter()) + " " + std::to_string(c.address())
                          : c.bytes;
}

// Silence, a failed send or a two-byte reply for the command that `match`
// picks.
std::function<void(FakeSerialPort&)> SilentAt(std::function<bool(const SentCommand&)> match) {
  return [match](FakeSerialPort& p) {
    p.respond = [match](const SentCommand& c) -> std::optional<Reply> {
      // An empty Reply means that nothing comes back, while no value at all leaves the answer to
      // the fake device. Mixing up the two would turn a failure case into a normal transfer.
      if (match(c)) return Reply{};
      return std::nullopt;
    };
  };
}
std::function<void(FakeSerialPort&)> SendFailsAt(std::function<bool(const SentCommand&)> match) {
  // A command whose send fails is not recorded by the port. The tables therefore name the command
  // before it as the last one, "R 99" for a failure at 100.
  return [match](FakeSerialPort& p) { p.fail_write = match; };
}
std::function<void(FakeSerialPort&)> DoubleAt(std::function<bool(const SentCommand&)> match) {
  return [match](FakeSerialPort& p) {
    p.respond = [match](const SentCommand& c) -> std::optional<Reply> {
      // Both bytes carry the same time and so are there together, which is what makes the step
      // fail. A second byte with a later time is a case of its own further down.
      if (match(c)) return Reply{{1, 'a'}, {1, 'b'}};
      return std::nullopt;
    };
  };
}
std::function<bool(const SentCommand&)> Is(char letter, int address = -1) {
  // The default of -1 equals what commands without an address report. Is('E') therefore works as
  // it stands, while R and W need their address given.
  return [=](const SentCommand& c) { return c.letter() == letter && c.address() == address; };
}

void NeverOpens(FakeSerialPort& p) { p.open_failures = -1; }
// The count of 40 is in commands. An upload sends E and reads 0 to 38, a download sends E, K and
// writes 0 to 37, so the last ones recorded are "R 38" and "W 37".
void VanishesMidway(FakeSerialPort& p) { p.VanishAt(40); }

class UploadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(UploadFailure, EndsWithItsMessageAndLeavesTheWorkingImage) {
  const FailureCase& c = GetParam();
  LinkRig rig;
  rig.terminal.Type("abcd");
  rig.port.image = DeviceImage();
  c.setup(rig.port);
  // The copy is taken before the transfer, so bytes already received must not have reached the
  // working image when it stops halfway.
  const auto working = rig.session.model.working;
  EXPECT_EQ(UploadConfig(rig.session).entry, MenuEntry::MenuKeyWait);
  ASSERT_EQ(rig.terminal.at_keys.size(), 1u) << "one key wait: the message";
  EXPECT_EQ(rig.terminal.at_keys[0], c.shown);
  EXPECT_EQ(rig.terminal.beeps(), 1);
  ASSERT_EQ(rig.terminal.at_beeps.size(), 1u);
  EXPECT_EQ(rig.terminal.at_beeps[0][1].substr(0, 10), c.row4_at_beep);
  // The empty case is handled first because back() on an empty list is undefined; it occurs when
  // the port does not open or the ping cannot be sent.
  EXPECT_EQ(rig.port.commands.empty() ? "" : Describe(rig.port.commands.back()), c.last_command);
  for (const SentCommand& sent : rig.port.commands) EXPECT_NE(sent.letter(), 'Q');
  EXPECT_EQ(rig.session.model.working, working);
  EXPECT_FALSE(rig.port.is_open());
  EXPECT_TRUE(rig.StatusBoxBlank());
}

// The row 4 column follows the cause: blank when no figure was drawn yet, the message's own text
// when the ping fails, and otherwise the figure of the last address that was read. The names
// become part of the test names, so they hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Table, UploadFailure,
    ::testing::Values(
        FailureCase{"PortDoesNotOpen", NeverOpens, kDataError, "", kBlank},
        FailureCase{"PingUnanswered", SilentAt(Is('E')), kNoResponse, "E", kNoResponseRow4},
        FailureCase{"PingSendFails", SendFailsAt(Is('E')), kNoResponse, "", kNoResponseRow4},
        FailureCase{"NoReplyAt100", SilentAt(Is('R', 100)), kDataError, "R 100", ProgressText(99)},
        FailureCase{"SendFailsAt100", SendFailsAt(Is('R', 100)), kDataError, "R 99",
                    ProgressText(99)},
        FailureCase{"TwoBytesAt100", DoubleAt(Is('R', 100)), kDataError, "R 100", ProgressText(99)},
        FailureCase{"DeviceStopsAt300", SilentAt([](const SentCommand& c) {
                      // This device is silent from address 300 on, not at one address. The
                      // expected last command is still "R 300", so the upload must give up there
                      // without trying further addresses.
                      return c.letter() == 'R' && c.address() >= 300;
                    }),
                    kDataError, "R 300", ProgressText(299)},
        FailureCase{"PortVanishes", VanishesMidway, kDataError, "R 38", ProgressText(37)}),
    [](const auto& info) { return std::string(info.param.name); });

class DownloadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DownloadFailure, EndsWithItsMessageAndSendsNoQ) {
  const FailureCase& c = GetParam();
  LinkRig rig;
  rig.terminal.Type("abcd");
  c.setup(rig.port);
  EXPECT_EQ(DownloadConfig(rig.session).entry, MenuEntry::MenuKeyWait);
  ASSERT_EQ(rig.terminal.at_keys.size(), 1u) << "one key wait: the message";
  EXPECT_EQ(rig.terminal.at_keys[0], c.shown);
  ASSERT_EQ(rig.terminal.at_beeps.size(), 1u);
  EXPECT_EQ(rig.terminal.at_beeps[0][1].substr(0, 10), c.row4_at_beep);
  EXPECT_EQ(rig.port.commands.empty() ? "" : Describe(rig.port.commands.back()), c.last_command);
  for (const SentCommand& sent : rig.port.commands) EXPECT_NE(sent.letter(), 'Q');
  EXPECT_FALSE(rig.port.is_open());
  EXPECT_TRUE(rig.StatusBoxBlank());
}

// A download has two further steps that can fail. At K no address has been written and row 4 is
// still blank; at S all 512 have been, and the figure is that of address 511.
INSTANTIATE_TEST_SUITE_P(
    Table, DownloadFailure,
    ::testing::Values(
        FailureCase{"PortDoesNotOpen", NeverOpens, kDataError, "", kBlank},
        FailureCase{"PingUnanswered", SilentAt(Is('E')), kNoResponse, "E", kNoResponseRow4},
        FailureCase{"PingSendFails", SendFailsAt(Is('E')), kNoResponse, "", kNoResponseRow4},
        FailureCase{"NoReplyToK", SilentAt(Is('K')), kDataError, "K", kBlank},
        FailureCase{"KSendFails", SendFailsAt(Is('K')), kDataError, "E", kBlank},
        FailureCase{"TwoBytesToK", DoubleAt(Is('K')), kDataError, "K", kBlank},
        FailureCase{"NoReplyAt100", SilentAt(Is('W', 100)), kDataError, "W 100", ProgressText(100)},
        FailureCase{"SendFailsAt100", SendFailsAt(Is('W', 100)), kDataError, "W 99",
                    ProgressText(100)},
        FailureCase{"TwoBytesAt100", DoubleAt(Is('W', 100)), kDataError, "W 100",
                    ProgressText(100)},
        FailureCase{"NoReplyToS", SilentAt(Is('S')), kDataError, "S", ProgressText(511)},
        FailureCase{"SSendFails", SendFailsAt(Is('S')), kDataError, "W 511", ProgressText(511)},
        FailureCase{"TwoBytesToS", DoubleAt(Is('S')), kDataError, "S", ProgressText(511)},
        FailureCase{"PortVanishes", VanishesMidway, kDataError, "W 37", ProgressText(37)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfer, ADownloadFailingAtAddress100ShowsItsPercentageFirst) {
  // SilentAt returns a setup function, which is applied to the fixture's port at once.
  SilentAt(Is('W', 100))(port);
  Download();
  ASSERT_EQ(rig.terminal.at_beeps.size(), 1u);
  EXPECT_EQ(rig.terminal.at_beeps[0][1].substr(0, 10), ProgressText(100));
  EXPECT_EQ(ProgressText(100), "      20 %");
  // Addresses 0 to 100 are 101 writes, so the failing one is sent once and not repeated.
  EXPECT_EQ(Of('W').size(), 101u) << "nothing after the failing step";
}

TEST_F(Transfer, AnUploadFailingAtAddress100ShowsThePreviousPercentage) {
  SilentAt(Is('R', 100))(port);
  Upload();
  ASSERT_EQ(rig.terminal.at_beeps.size(), 1u);
  EXPECT_EQ(rig.terminal.at_beeps[0][1].substr(0, 10), ProgressText(99));
}

TEST_F(Transfer, ASecondReplyByteThatComesLateDoesNotFailItsStep) {
  port.image = DeviceImage();
  port.respond = [](const SentCommand& c) -> std::optional<Reply> {
    // The second byte arrives later than the first, after step 5 has taken its one byte. It then
    // lies in front of the reply to address 6, which makes two bytes for that step.
    if (c.letter() == 'R' && c.address() == 5) return Reply{{1, 0xAB}, {2, 0xCD}};
    return std::nullopt;
  };
  Upload();
  ASSERT_EQ(rig.terminal.at_beeps.size(), 1u);
  EXPECT_EQ(rig.terminal.at_beeps[0][1].substr(0, 10), ProgressText(5)) << "step 5 went through";
  EXPECT_EQ(s.model.received[5], 0xAB);
  // The late byte is still there when the next reply comes: that step fails.
  EXPECT_EQ(Describe(port.commands.back()), "R 6");
}

TEST_F(Transfer, ReplyValuesAfterKWAndSDoNotMatter) {
  for (const uint8_t value : {0x00, 0x0D, 0xFF}) {
    // A fresh rig hides the fixture's own, so that each value starts with an unused port and an
    // empty command list.
    LinkRig rig;
    rig.terminal.Type("a");
    rig.port.respond = [value](const SentCommand& c) -> std::optional<Reply> {
      // The ping keeps its normal answer; the value under test is given to the commands that
      // follow it.
      if (c.letter() == 'E') return std::nullopt;
      return Reply{{1, value}};
    };
    DownloadConfig(rig.session);
    ASSERT_FALSE(rig.port.commands.empty());
    EXPECT_EQ(rig.port.commands.back().bytes, "Q") << int{value};
  }
}

TEST_F(Transfer, AnUploadThatTheDecoderRefusesChangesNothing) {
  port.image = DeviceImage();
  // 24 rows and 3 columns need 27 pins, more than the 24 there are, so the decoder rejects the
  // image although every byte arrived.
  port.image[kRowCount] = 24;
  const auto working = s.model.working;
  Upload();
  EXPECT_EQ(s.model.working, working);
  EXPECT_EQ(port.commands.back().bytes, "Q") << "the transfer itself was complete";
  // The refusal adds a second key wait after the one that ends the transfer, and its message is
  // the one for wrong data.
  ASSERT_EQ(rig.terminal.at_keys.size(), 2u);
  EXPECT_EQ(rig.terminal.at_keys[1], kDataError);
  ExpectClosedAndCleared();
}

TEST_F(Transfer, ADownloadThatDroppedMacrosSaysSoBeforeItEnds) {
  s.model.working[kRowCount] = 12;
  s.model.working[kColumnCount] = 12;
  // 144 cells with 32 steps each are 4608 steps, far more than an image of 512 bytes can hold, so
  // some macros have to be dropped. Both lists are filled in every cell, and each cell holds its
  // own marker, 128 + p.
  for (int p = 0; p < 144; ++p) {
    s.model.codes[static_cast<size_t>(p)] = static_cast<int16_t>(128 + p);
    for (int i = 0; i < 16; ++i) {
      s.model.macros[static_cast<size_t>(p)][static_cast<size_t>(i)] = 5;
      s.model.macros[static_cast<size_t>(p)][static_cast<size_t>(16 + i)] = 133;
    }
  }
  Download();
  EXPECT_EQ(port.commands.back().bytes, "Q");
  ASSERT_EQ(rig.terminal.at_keys.size(), 1u) << "the notice takes the place of the key prompt";
  EXPECT_EQ(rig.terminal.at_keys[0],
            (StatusLines{" MACRO AREA FULL ", "     100 %       ", " (PRESS ANY KEY) "}));
  ExpectClosedAndCleared();
}

// The final key prompt of a complete transfer: the cursor is hidden and the
// texts of the status box stand green on black inside its frame.
TEST(TransferPrompt, IsGreenOnBlackWithTheCursorHidden) {
  for (const auto& [command, row3] : {std::pair{&UploadConfig, " LOADING CONFIG  "},
                                      std::pair{&DownloadConfig, " SETTING CONFIG  "}}) {
    LinkRig rig;  // no keys: the script ends at the prompt, the screen stays
    // The cursor is switched on beforehand, so that finding it hidden at the prompt is the
    // transfer's doing.
    rig.session.screen.ShowCursor(true);
    try {
      command(rig.session);
    } catch (const ScriptEnded&) {
    }
    const TextScreen& screen = rig.session.screen;
    ASSERT_EQ(rig.terminal.at_keys.size(), 1u) << row3;
    EXPECT_EQ(rig.terminal.at_keys[0],
              (StatusLines{row3, "     100 %       ", " (PRESS ANY KEY) "}));
    EXPECT_FALSE(screen.CursorShown()) << row3;
    // 218 and 217 are the upper left and lower right corners of the frame in code page 437.
    EXPECT_EQ(screen.CharAt(2, 60), 218);
    EXPECT_EQ(screen.CharAt(6, 79), 217);
    // Row 4 is checked to column 71 only, the end of the ten characters of progress text.
    for (const auto& [row, last] : {std::pair{3, 78}, std::pair{4, 71}, std::pair{5, 78}}) {
      for (int c = 62; c <= last; ++c) {
        ASSERT_EQ(screen.At(row, c).fg, kGreen) << row3 << " row " << row << " column " << c;
        ASSERT_EQ(screen.At(row, c).bg, kBlack) << row3 << " row " << row << " column " << c;
      }
    }
  }
}

// The side panel after a transfer: the upload's common ending draws the
// configuration table whatever became of the image; an unanswered ping and
// every download leave the panel as it was.
struct PanelCase {
  const char* name;
  CommandEnd (*command)(Session&);
  std::function<void(FakeSerialPort&)> setup;
  bool table_drawn;
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

void RefusedImage(FakeSerialPort& p) {
  p.image = DeviceImage();
  p.image[kRowCount] = 24;
}

class TransferPanel : public ::testing::TestWithParam<PanelCase> {};

TEST_P(TransferPanel, OnlyTheUploadsCommonEndingDrawsTheTable) {
  const PanelCase& c = GetParam();
  LinkRig rig;
  rig.terminal.Type("abcd");
  // The good image is in place before setup runs, so a case may replace it, as the refused one
  // does.
  rig.port.image = DeviceImage();
  c.setup(rig.port);
  EXPECT_EQ(c.command(rig.session).entry, MenuEntry::MenuKeyWait);
  const Session& s = rig.session;
  if (c.table_drawn) {
    EXPECT_EQ(s.SidePanelShown, SidePanel::ConfigTable);
    EXPECT_EQ(s.screen.Text(5, 4, 28), "      CONFIGURATION TABLE");
    // The lines below are for the cases that must leave the panel alone.
    return;
  }
  EXPECT_EQ(s.SidePanelShown, SidePanel::Nothing);
  // Columns 2 to 39 are 38 cells. The whole area is compared, so a table drawn in part would be
  // found too.
  for (int r = 4; r <= 23; ++r) EXPECT_EQ(s.screen.Text(r, 2, 39), std::string(38, ' ')) << r;
}

// The three upload cases that got past the ping expect the table, whether the image was taken
// over, refused or incomplete. The unanswered ping stands apart from them, and a download never
// draws it.
INSTANTIATE_TEST_SUITE_P(
    Table, TransferPanel,
    ::testing::Values(
        PanelCase{"UploadComplete", &UploadConfig, [](FakeSerialPort&) {}, true},
        PanelCase{"UploadRefused", &UploadConfig, RefusedImage, true},
        PanelCase{"UploadFailsAt100", &UploadConfig, SilentAt(Is('R', 100)), true},
        PanelCase{"UploadPingUnanswered", &UploadConfig, SilentAt(Is('E')), false},
        PanelCase{"DownloadComplete", &DownloadConfig, [](FakeSerialPort&) {}, false},
        PanelCase{"DownloadFailsAt100", &DownloadConfig, SilentAt(Is('W', 100)), false},
        PanelCase{"DownloadPingUnanswered", &DownloadConfig, SilentAt(Is('E')), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transfer, AnUnansweredPingEndsWithNoFurtherCommand) {
  SilentAt(Is('E'))(port);
  Upload();
  // A single E also means that the ping is not repeated.
  EXPECT_EQ(Letters(port), std::vector<char>{'E'});
  // The time is that of the fake clock, so the wait costs the test nothing. Changing how long a
  // transfer waits for the ping's answer changes this figure.
  EXPECT_EQ(rig.clock.NowMs(), 1900);
  EXPECT_EQ(port.closes, 1);
}

}  // namespace
}  // namespace qt77::test
