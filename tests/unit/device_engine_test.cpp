// The transfer engine and the transfer plan over the fake port: every typed
// failure at the step it hits, with the text a person reads and the code a
// script reads, a clean read's progress, the phases of each plan, and when
// "Q" closes one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "device/engine.h"
#include "device/transfer_plan.h"
#include "support/fake_serial.h"

namespace qt77::test {
namespace {

// Open has no plan of its own. RunPlan turns it into an upload, and the cases that use it fail
// before a command is answered.
enum class Run { Open, Upload, Download, Verify };

// The plan of a subcommand (no backup, no read-back), stopping at the first
// failure.
Outcome RunPlan(FakeSerialPort& port, Run run) {
  // The image is left at its default, which the mismatch cases expect to read as 0x00 in "file
  // 0x00". Three attempts to open bound the run, so a port that keeps refusing ends in a failure
  // instead of a long wait.
  TransferPlan plan;
  plan.open_attempts = 3;
  plan.kind = run == Run::Download ? TransferKind::Download
              : run == Run::Verify ? TransferKind::Verify
                                   : TransferKind::Upload;
  return RunTransfer(port, "/dev/ttyQT", plan).failure;
}

using Fault = std::function<void(FakeSerialPort&)>;

// A fault on the command `letter` (at `address` for R and W).
Fault ReplyTo(char letter, int address, Reply reply) {
  // Both lambdas copy what they need, because the inner one stays in port.respond after this
  // function and the Fault itself have returned. A reply is a list of pairs, a delay and a byte,
  // so {{1, 1}, {20, 1}} is the byte 1 followed by a late second copy.
  return [=](FakeSerialPort& port) {
    port.respond = [=](const SentCommand& c) -> std::optional<Reply> {
      // A negative address matches the letter wherever it is sent, as the cases for E, K and S
      // need. An empty reply still counts as a reply here: it makes the device silent, whereas
      // nullopt leaves the command to the fake's own handling.
      if (c.letter() == letter && (address < 0 || c.address() == address)) return reply;
      return std::nullopt;
    };
  };
}

// One row of the failure table. The kind, the text and the reason are checked separately, since
// two errors can share both wordings, as ECONNRESET and EPIPE do, and still arrive by different
// routes.
struct FailureCase {
  const char* name;
  Run run;
  Fault fault;
  size_t expected_kind;  // the index in DeviceFailure
  const char* expected_text;
  const char* expected_reason;  // the stable code scripts read
};

// These numbers follow the order of the alternatives in DeviceFailure. Reordering or inserting one
// there shifts the index and must be matched here. No row of this table expects index 5.
constexpr size_t kPortError = 0, kNoAnswer = 1, kNoReply = 2, kExtraByte = 3, kVanished = 4,
                 kMismatch = 6;

// The errno is the whole input of an open case: the expected text and reason code both derive from
// it, so a new errno mapping needs just one more row.
Fault OpenFails(int error) {
  return [error](FakeSerialPort& port) {
    port.open_failures = -1;
    port.open_errno = error;
  };
}

const FailureCase kCases[] = {
    {"NoSuchDevice", Run::Open, OpenFails(ENOENT), kPortError,
     "cannot open /dev/ttyQT: no such device", "no-device"},
    {"PermissionDenied", Run::Open, OpenFails(EACCES), kPortError,
     "cannot open /dev/ttyQT: permission denied", "permission"},
    {"InUse", Run::Open, OpenFails(EBUSY), kPortError,
     "cannot open /dev/ttyQT: in use by another program", "port-busy"},
    {"NotSerial", Run::Open, OpenFails(ENOTTY), kPortError,
     "cannot open /dev/ttyQT: not a serial device", "not-serial"},
    // A network port's server that went while the connection was set up,
    // and one that no route leads to.
    {"ServerReset", Run::Open, OpenFails(ECONNRESET), kPortError,
     "cannot open /dev/ttyQT: the server closed the connection", "server-closed"},
    {"ServerGoneAtAWrite", Run::Open, OpenFails(EPIPE), kPortError,
     "cannot open /dev/ttyQT: the server closed the connection", "server-closed"},
    {"HostUnreachable", Run::Open, OpenFails(EHOSTUNREACH), kPortError,
     "cannot open /dev/ttyQT: no route to the host", "no-route"},
    {"NetworkUnreachable", Run::Open, OpenFails(ENETUNREACH), kPortError,
     "cannot open /dev/ttyQT: no route to the host", "no-route"},
    {"SilentPing", Run::Upload, ReplyTo('E', -1, {}), kNoAnswer, "the device does not answer",
     "no-answer"},
    {"PingVanishes", Run::Upload,
     [](FakeSerialPort& p) {
       // The ping has to stay unanswered until the port vanishes at 50. Without the second call
       // this would be SilentPing and end as kNoAnswer; the two rows together show that a lost
       // port is told apart from a silent device.
       ReplyTo('E', -1, {})(p);
       p.VanishAt(50);
     },
     kVanished, "the device went away at E", "device-gone"},
    {"NoReplyToRead", Run::Upload, ReplyTo('R', 17, {}), kNoReply, "no reply to R at address 17",
     "no-reply"},
    {"TwoBytesToRead", Run::Upload, ReplyTo('R', 17, {{1, 1}, {1, 2}}), kExtraByte,
     "an extra byte at R at address 17", "extra-byte"},
    {"LateCopyOfTheLastRead", Run::Upload, ReplyTo('R', 511, {{1, 1}, {20, 1}}), kExtraByte,
     "an extra byte at R at address 511", "extra-byte"},
    {"ReadVanishes", Run::Upload,
     [](FakeSerialPort& p) {
       // At 2 ms a reply, the ping and 40 reads take 41 * 2 = 82 ms. The port goes at 83, after R
       // for address 40 was sent and before its reply is due at 84, so the failure names address
       // 40. Changing the delay or adding a command before the reads moves that address.
       p.reply_delay_ms = 2;
       p.VanishAt(2 * 41 + 1);  // the ping and addresses 0..39 answered
     },
     kVanished, "the device went away at R at address 40", "device-gone"},
    {"NoReplyToK", Run::Download, ReplyTo('K', -1, {}), kNoReply, "no reply to K", "no-reply"},
    {"NoReplyToWrite", Run::Download, ReplyTo('W', 300, {}), kNoReply,
     "no reply to W at address 300", "no-reply"},
    {"TwoBytesToWrite", Run::Download, ReplyTo('W', 5, {{1, 1}, {1, 2}}), kExtraByte,
     "an extra byte at W at address 5", "extra-byte"},
    {"NoReplyToS", Run::Download, ReplyTo('S', -1, {}), kNoReply, "no reply to S", "no-reply"},
    {"LateCopyOfTheS", Run::Download, ReplyTo('S', -1, {{1, 'S'}, {20, 'S'}}), kExtraByte,
     "an extra byte at S", "extra-byte"},
    {"VerifyDiffers", Run::Verify,
     [](FakeSerialPort& p) {
       // Two differences far apart show that the comparison goes on past the first one. Both have
       // to appear in the text, in ascending order.
       p.image[17] = 0x1e;
       p.image[508] = 0xff;
     },
     kMismatch, "2 bytes differ: address 17 (device 0x1e, file 0x00), 508 (device 0xff, file 0x00)",
     "mismatch"},
    // Past eight the values of the first eight, and every address as ranges.
    {"VerifyDiffersOften", Run::Verify,
     [](FakeSerialPort& p) {
       // Four runs and lone addresses at once: 17 to 20 join, 200 and 202 stay apart because 201
       // matches, and 508 to 511 join. That makes 4 + 1 + 1 + 1 + 4 = 11 bytes, and the eighth
       // value shown is the one at 508.
       for (int a : {17, 18, 19, 20, 100, 200, 202, 508, 509, 510, 511}) p.image[a] = 0x01;
     },
     kMismatch,
     "11 bytes differ at 17-20, 100, 200, 202, 508-511: address 17 (device 0x01, file 0x00), 18 "
     "(device 0x01, file 0x00), 19 (device 0x01, file 0x00), 20 (device 0x01, file 0x00), 100 "
     "(device 0x01, file 0x00), 200 (device 0x01, file 0x00), 202 (device 0x01, file 0x00), 508 "
     "(device 0x01, file 0x00) (the first 8)",
     "mismatch"},
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside the
// type. Failed cases are then printed by name rather than as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class EngineFailure : public ::testing::TestWithParam<FailureCase> {};

// The fault is installed before the run, since opening is already a step that can fail. The clock
// is declared before the port that is built on it, and so is destroyed after it.
TEST_P(EngineFailure, IsTypedWithTheStepItHit) {
  const FailureCase& c = GetParam();
  FakeClock clock;
  FakeSerialPort port(clock);
  c.fault(port);
  const Outcome failure = RunPlan(port, c.run);
  // An ASSERT, because the lines below dereference the failure, which is undefined when the
  // outcome is empty.
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->index(), c.expected_kind);
  EXPECT_EQ(Describe(*failure), c.expected_text);
  EXPECT_STREQ(ReasonCode(*failure), c.expected_reason);
}

// The row's name becomes part of the test's name, so it must be unique within its table and hold
// letters, digits or underscores, with no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Table, EngineFailure, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The commands on the line, each run of one letter given once ("ERKWSRQ").
std::string Letters(const FakeSerialPort& port) {
  // A full read of 512 R commands shrinks to a single R, which keeps the expected strings short
  // but loses the counts. A test that cares how many commands went out has to count them itself.
  // The empty check comes first because back() needs at least one letter.
  std::string letters;
  for (const SentCommand& c : port.commands) {
    if (letters.empty() || letters.back() != c.letter()) letters.push_back(c.letter());
  }
  return letters;
}

// A row gives the plan's switches and what must be seen on the line. backup_kept is both input and
// expectation: the test wants backup_refused to be its opposite, so rows that take no backup must
// say true.
struct PlanCase {
  const char* name;
  TransferKind kind;
  bool backup, verify;
  Fault fault;
  bool backup_kept;  // what keeping the backup says
  const char* letters;
  const char* phases;   // the phases begun, by their first letters
  const char* failure;  // empty: none
};

// In the letters, an R before K is the backup and an R after S is the read-back. A Q at the end
// marks success. A backup that was not kept ends without Q and yet with an empty failure, because
// the refusal is reported through backup_refused.
const PlanCase kPlans[] = {
    {"Upload", TransferKind::Upload, false, false, {}, true, "ERQ", "cr", ""},
    {"DownloadWithBoth", TransferKind::Download, true, true, {}, true, "ERKWSRQ", "cbwv", ""},
    {"DownloadAlone", TransferKind::Download, false, false, {}, true, "EKWSQ", "cw", ""},
    {"ALateCopyAfterTheBackupWritesNothing", TransferKind::Download, true, true,
     ReplyTo('R', 511, {{1, 1}, {20, 1}}), true, "ER", "cb", "an extra byte at R at address 511"},
    {"ABackupNotKeptWritesNothing", TransferKind::Download, true, true, {}, false, "ER", "cb", ""},
    {"AReadBackThatDiffersIsNotClosed", TransferKind::Download, false, true,
     ReplyTo('R', 300, {{1, 0x5A}}), true, "EKWSR", "cwv",
     "1 byte differs: address 300 (device 0x5a, file 0x00)"},
    {"AVerifyThatDiffersIsNotClosed", TransferKind::Verify, false, false,
     [](FakeSerialPort& p) { p.image[7] = 1; }, true, "ER", "cv",
     "1 byte differs: address 7 (device 0x01, file 0x00)"},
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class Plan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plan, RunsItsPhasesInOrderAndClosesOnlyWhatSucceeded) {
  const PlanCase& c = GetParam();
  FakeClock clock;
  FakeSerialPort port(clock);
  // Rows without a fault hold an empty std::function, and calling one throws
  // std::bad_function_call.
  if (c.fault) c.fault(port);
  TransferPlan plan;
  plan.kind = c.kind;
  plan.backup = c.backup;
  plan.verify = c.verify;
  plan.keep_backup = [&c](const ImageBytes&) { return c.backup_kept; };
  std::string phases;
  const TransferResult result =
      RunTransfer(port, "/dev/ttyQT", plan, [&phases](Phase phase, int address) {
        // The callback also reports progress by address. Only the calls without an address mark
        // the start of a phase, so the others are dropped; otherwise a read would add a letter for
        // each address.
        if (address == kNoAddress) phases.push_back(PhaseName(phase)[0]);
      });
  EXPECT_EQ(Letters(port), c.letters);
  EXPECT_EQ(phases, c.phases);
  EXPECT_EQ(result.failure ? Describe(*result.failure) : "", c.failure);
  EXPECT_EQ(result.backup_refused, !c.backup_kept);
  // Closing the port is separate from sending Q. The port must be closed after a failure or a
  // refused backup too, when no Q went out.
  EXPECT_FALSE(port.is_open());
}

INSTANTIATE_TEST_SUITE_P(Table, Plan, ::testing::ValuesIn(kPlans),
                         [](const auto& info) { return std::string(info.param.name); });

// Only what changed: the backup read tells which addresses to write.
struct ChangesCase {
  // A row for a download that writes only differences. The letters show the passes made, the write
  // count shows how much each pass cost, and the two flags tell a partial write from a fallback.
  const char* name;
  std::function<void(FakeSerialPort&)> device;  // what the device holds and does
  const char* letters;
  size_t writes;  // W commands in all
  bool changed, rewrote;
  const char* failure;
};

// The file's image: the device's zeros but for address 300.
ImageBytes FileImage() {
  ImageBytes image{};
  image[300] = 0x42;
  return image;
}

// Three outcomes of the comparison: nothing differs, so neither K nor W is sent; a few bytes
// differ and are written; or the read-back shows wider damage and a second K, W, S, R pass
// follows. In the last row only the written byte is wrong, and that ends as a failure without a
// second pass.
const ChangesCase kChanges[] = {
    {"AlreadyHeld", [](FakeSerialPort& p) { p.image = FileImage(); }, "ERQ", 0, false, false, ""},
    {"OneByte", [](FakeSerialPort&) {}, "ERKWSRQ", 1, true, false, ""},
    {"ForgetsAcrossK",
     [](FakeSerialPort& p) {
       // The backup differs from the file at 7 (9 against 0) and at 300 (0 against 0x42), so the
       // first pass writes 2 bytes. K has filled the rest with 0xEE, so the read-back differs
       // widely and the second pass writes all 512, giving 2 + 512.
       p.image[7] = 9;
       p.respond = [&p](const SentCommand& c) -> std::optional<Reply> {
         // The image is altered as a side effect, and nullopt then lets the fake answer K as
         // usual. The second K fills the image again, which does no harm because that pass writes
         // every address.
         if (c.letter() == 'K') p.image.fill(0xEE);
         return std::nullopt;
       };
     },
     "ERKWSRKWSRQ", 2 + 512, true, true, ""},
    {"AWrittenByteNotKept", ReplyTo('W', 300, {{1, 'W'}}),  // answered, not stored
     "ERKWSR", 1, true, false, "1 byte differs: address 300 (device 0x00, file 0x42)"},
};

void PrintTo(const ChangesCase& c, std::ostream* os) { *os << c.name; }

class OnlyChanges : public ::testing::TestWithParam<ChangesCase> {};

TEST_P(OnlyChanges, WritesWhatDiffersAndFallsBackToTheWholeImage) {
  const ChangesCase& c = GetParam();
  FakeClock clock;
  FakeSerialPort port(clock);
  c.device(port);
  TransferPlan plan;
  plan.kind = TransferKind::Download;
  plan.image = FileImage();
  // The three switches go together: the backup supplies the bytes to compare with, and the
  // read-back is what reveals that a partial write was not enough.
  plan.backup = plan.verify = plan.only_changes = true;
  int backups = 0;
  plan.keep_backup = [&backups](const ImageBytes&) {
    ++backups;
    return true;
  };
  const TransferResult result = RunTransfer(port, "/dev/ttyQT", plan);
  EXPECT_EQ(Letters(port), c.letters);
  // Letters() merges neighbouring writes, so it cannot tell 1 write from 512. The count is taken
  // from the raw command list.
  const auto writes = std::count_if(port.commands.begin(), port.commands.end(),
                                    [](const SentCommand& sent) { return sent.letter() == 'W'; });
  EXPECT_EQ(static_cast<size_t>(writes), c.writes);
  EXPECT_EQ(result.changed, c.changed);
  // The count stays at 1 even when the image is written twice, so the second pass must not replace
  // the backup with contents the first pass already changed.
  EXPECT_EQ(backups, c.changed ? 1 : 0) << "no new backup of a device that holds the image";
  EXPECT_EQ(result.rewrote, c.rewrote);
  EXPECT_EQ(result.failure ? Describe(*result.failure) : "", c.failure);
}

INSTANTIATE_TEST_SUITE_P(Table, OnlyChanges, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Over the network a port that went away is the connection that was dropped.
TEST(Describe, SaysWhatWentAwayByTheKindOfLine) {
  // The kind of line changes the wording for a vanished port only. A missing reply, checked last,
  // reads the same over the network.
  const DeviceFailure gone = Vanished{9, 'R'};
  EXPECT_EQ(Describe(gone), "the device went away at R at address 9");
  EXPECT_EQ(Describe(gone, LineKind::Network), "the connection was dropped at R at address 9");
  EXPECT_EQ(Describe(NoReply{9, 'R'}, LineKind::Network), "no reply to R at address 9");
}

// The reason list is the program's one: every code distinct, every one in
// the README's table for the people who script against it, and the table
// holds no other.
TEST(Reasons, EveryCodeIsDistinctAndInTheReadme) {
  // If the README cannot be opened, the string is empty and the searches below fail, so a wrong
  // source directory cannot pass unnoticed.
  std::ifstream in(std::string(QT77_SOURCE_DIR) + "/README.md");
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> seen;
  // The loop relies on the values of Reason running without gaps from 0 to Interrupted as the
  // last. A reason added after Interrupted would not be checked.
  for (int r = 0; r <= static_cast<int>(Reason::Interrupted); ++r) {
    const std::string code = ReasonCode(static_cast<Reason>(r));
    EXPECT_TRUE(seen.insert(code).second) << code;
    // The bars and backticks are part of the search, so a code that is merely part of a longer
    // one, or is mentioned in running text, does not count.
    EXPECT_NE(readme.find("| `" + code + "` |"), std::string::npos) << code;
  }
  // And the table lists no reason the program never gives.
  const size_t table = readme.find("| reason | what failed |");
  ASSERT_NE(table, std::string::npos);
  // The table ends at the first blank line. If none follows, the length is very large and substr
  // stops at the end of the text.
  const std::string rows = readme.substr(table, readme.find("\n\n", table) - table);
  // The pattern is four characters long (newline, bar, space, backtick), so the code starts at at
  // + 4 and runs to the next backtick. The heading row has no backtick there and is passed over.
  for (size_t at = rows.find("\n| `"); at != std::string::npos; at = rows.find("\n| `", at + 1)) {
    const std::string code = rows.substr(at + 4, rows.find('`', at + 4) - at - 4);
    // "usage" and "file" are accepted in the table without having to come from the loop over
    // Reason.
    EXPECT_TRUE(seen.count(code) == 1 || code == "usage" || code == "file") << code;
  }
}

// The rows cover the edges: no address gives an empty text, a gap of one keeps 1 and 3 apart, and
// two neighbours already form a range. The addresses are given in ascending order. The full 512
// must collapse to one range.
TEST(AddressRanges, JoinsRunsOfNeighbours) {
  const std::vector<std::pair<std::vector<int>, std::string>> cases = {
      {{}, ""},
      {{5}, "5"},
      {{1, 3}, "1, 3"},
      {{7, 8}, "7-8"},
      {{0, 1, 2, 4, 6, 7}, "0-2, 4, 6-7"},
      {{17, 18, 19, 20, 100, 508, 509, 510, 511}, "17-20, 100, 508-511"},
  };
  for (const auto& [addresses, text] : cases) EXPECT_EQ(AddressRanges(addresses), text);
  std::vector<int> all(512);
  for (int a = 0; a < 512; ++a) all[static_cast<size_t>(a)] = a;
  EXPECT_EQ(AddressRanges(all), "0-511");
}

TEST(Engine, ACleanReadReportsEveryAddressInOrderAndLeavesTheLineQuiet) {
  FakeClock clock;
  FakeSerialPort port(clock);
  // Since 7 is odd, any 256 addresses in a row hold different bytes: address 1 holds 7, and
  // address 37 holds 259 - 256 = 3. A read shifted by one address would therefore show in the
  // comparison.
  for (size_t a = 0; a < port.image.size(); ++a) port.image[a] = static_cast<uint8_t>(a * 7);
  ASSERT_FALSE(OpenDevice(port, "/dev/ttyQT"));
  std::vector<int> done;
  const ReadResult read = ReadImage(port, [&done](int a) { done.push_back(a); });
  EXPECT_FALSE(read.failure.has_value());
  EXPECT_EQ(read.image, port.image);
  // The size is asserted first because the loop below indexes 512 entries.
  ASSERT_EQ(done.size(), 512u);
  for (int a = 0; a < 512; ++a) EXPECT_EQ(done[static_cast<size_t>(a)], a);
  // The fake clock makes the wait exact. On a quiet line AwaitQuiet must use up the whole window,
  // no less and no more, before it reports that no extra byte came.
  const int64_t before = clock.NowMs();
  EXPECT_FALSE(AwaitQuiet(port, 'R', 511).has_value());
  EXPECT_EQ(clock.NowMs() - before, kQuietWindowMs);
}

// A stop asked once `sent` commands went out ends the transfer before the
// next step, at that step, and sends nothing more.
TEST(Engine, AStopEndsTheTransferBeforeTheNextStep) {
  // `sent` is the number of commands already out when the stop takes effect. A read has sent 0 to
  // 210 after 211 commands, so it stops at 211. A write sends K first, so 1 + 100 means K and
  // addresses 0 to 99, and 1 + 512 leaves S as the next step.
  struct Case {
    bool write;
    size_t sent;
    int address;
    char command;
    const char* text;
  };
  const Case cases[] = {
      {false, 211, 211, 'R', "interrupted at address 211"},
      {true, 0, kNoAddress, 'K', "interrupted before K"},
      {true, 1 + 100, 100, 'W', "interrupted at address 100"},
      {true, 1 + 512, kNoAddress, 'S', "interrupted before S"},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    FakeSerialPort port(clock);
    ASSERT_FALSE(OpenDevice(port, "/dev/ttyQT"));
    // The condition stays true once reached, and it looks at the port's own record. Opening adds
    // nothing to that record, or the row with 0 commands could not hold.
    const StopRequest stop = [&port, &c] { return port.commands.size() >= c.sent; };
    const Outcome failure =
        c.write ? WriteImage(port, ImageBytes{}, {}, stop) : ReadImage(port, {}, stop).failure;
    ASSERT_TRUE(failure.has_value()) << c.text;
    // get_if gives null for another kind of failure, and the assertion then prints what did happen
    // instead of reading the wrong alternative.
    const auto* stopped = std::get_if<Interrupted>(&*failure);
    ASSERT_NE(stopped, nullptr) << Describe(*failure);
    EXPECT_EQ(stopped->address, c.address);
    EXPECT_EQ(stopped->command, c.command);
    EXPECT_EQ(Describe(*failure), c.text);
    EXPECT_EQ(port.commands.size(), c.sent);
  }
}

struct RefusalCase {
  const char* name;
  PortError error;
  const char* expected;
};

class PortRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PortRefusal, SaysWhoHoldsThePortAndWhatToDo) {
  EXPECT_EQ(Describe(GetParam().error), GetParam().expected);
}

// PortError is filled by position, so a change in the order of its fields must be repeated here.
// The strings these cases do not vary are left empty, and pid 0 with an empty name stands for a
// holder that was not identified.
PortError Refused(PortReason reason, int pid, const char* name, int unseen, const char* group) {
  return PortError{"/dev/ttyUSB0", reason, "", pid, name, unseen, group, "", ""};
}

// The advice depends on the holder's name: "cat" gets none, while ModemManager and brltty each get
// their own remedy. With no holder but 31 unseen, the text says the program may be another user's.
// A denied port names the group to join.
INSTANTIATE_TEST_SUITE_P(
    Table, PortRefusal,
    ::testing::Values(
        RefusalCase{"Holder", Refused(PortReason::InUse, 1234, "cat", 0, ""),
                    "cannot open /dev/ttyUSB0: in use by cat (PID 1234)"},
        RefusalCase{"ModemManager", Refused(PortReason::InUse, 812, "ModemManager", 0, ""),
                    "cannot open /dev/ttyUSB0: in use by ModemManager (PID 812); ModemManager "
                    "probes serial ports: stop it (sudo systemctl stop ModemManager) or keep it "
                    "off the port with the udev rule in the README"},
        RefusalCase{"Brltty", Refused(PortReason::InUse, 77, "brltty", 0, ""),
                    "cannot open /dev/ttyUSB0: in use by brltty (PID 77); brltty takes USB "
                    "serial adapters for braille displays: remove it (sudo apt remove brltty) "
                    "unless you use one"},
        RefusalCase{"HolderUnseen", Refused(PortReason::InUse, 0, "", 31, ""),
                    "cannot open /dev/ttyUSB0: in use by another program (perhaps another "
                    "user's, whose programs cannot be looked into)"},
        RefusalCase{"Denied", Refused(PortReason::PermissionDenied, 0, "", 0, "dialout"),
                    "cannot open /dev/ttyUSB0: permission denied (the device belongs to group "
                    "dialout): add yourself to group dialout, then log in again"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qt77::test
