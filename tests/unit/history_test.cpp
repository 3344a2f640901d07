// The record of every transfer: what one line holds, whole lines from many
// threads of two programs at once, rotation at its size with one older file
// kept, torn and foreign lines skipped with a warning, and the history
// subcommand's filters.
#include "jobs/history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include "jobs/sha256.h"
#include "platform/posix/posix_files.h"
#include "support/cli_run.h"
#include "support/fake_clock.h"
#include "support/fake_serial.h"
#include "support/memory_files.h"
#include "support/pty_app.h"

namespace qt77::test {
namespace {

using Json = nlohmann::ordered_json;

// Checks the transfer history from the making of one record to its listing on the command line.
// RecordLine turns a request, its report and the board into one JSON line, KeepRecord appends it
// and rotates the file, ReadHistory reads the older file and then the current one, and the history
// subcommand filters and prints the result. The tests of parallel writers, rotation and odd file
// types use the real file store in a temporary folder, those of reading and listing a store in
// memory. Times are fixed values, so whole output lines can be compared.
TEST(Sha256, GivesTheStandardsDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Two blocks: the padding no longer fits in the first.
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(Record, SaysWhatWasDoneToWhichBoardWithWhichImage) {
  TransferRequest request;
  request.kind = TransferKind::Download;
  request.port = "/dev/ttyUSB0";
  request.file = "panel.cfg";
  request.image[7] = 1;
  TransferReport report;
  report.written = 3;
  report.verified = true;
  report.seconds = 1.5;
  report.backup = "/state/backups/A10K3T9Q-2026-12-23T14-05-09.cfg";
  const BoardIdentity board{"/dev/serial/by-id/usb-FTDI-A10K3T9Q", "A10K3T9Q", "0403:6001"};
  const std::string line = RecordLine(request, report, board, "bench1", FakeClock::kStart);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
  const Json j = Json::parse(line);
  // The JSON type keeps insertion order, so this comparison checks the order of the keys as well
  // as their names.
  const std::vector<std::string> keys = {
      "time",   "version", "host",     "kind",   "port",   "by_id",   "serial", "usb_id", "file",
      "sha256", "changed", "verified", "result", "reason", "seconds", "backup", "retries"};
  std::vector<std::string> got;
  for (const auto& item : j.items()) got.push_back(item.key());
  EXPECT_EQ(got, keys);
  EXPECT_EQ(j["time"], UtcTime(FakeClock::kStart));
  EXPECT_EQ(j["time"].get<std::string>().back(), 'Z');
  EXPECT_EQ(j["host"], "bench1");
  EXPECT_EQ(j["serial"], "A10K3T9Q");
  EXPECT_EQ(j["usb_id"], "0403:6001");
  EXPECT_EQ(j["sha256"], Sha256Hex(std::string(request.image.begin(), request.image.end())));
  EXPECT_EQ(j["changed"], 3);
  EXPECT_EQ(j["result"], "ok");
  EXPECT_TRUE(j["reason"].is_null());
  EXPECT_EQ(j["retries"], 0);

  // The same request and report now describe a failed transfer; the empty board must give a null
  // serial, not an empty text.
  report.failure = NoReply{17, 'W'};
  report.verified = false;
  const Json failed = Json::parse(RecordLine(request, report, {}, "", FakeClock::kStart));
  EXPECT_EQ(failed["result"], "failed");
  EXPECT_EQ(failed["reason"], "no-reply");
  EXPECT_TRUE(failed["serial"].is_null()) << "a port with no adapter known";
}

// download --dry-run is a record of its own kind: the bytes it found that
// a download would change are its finding, not a failed verify, and the
// history's line says so.
TEST(Record, ADryRunSaysWhatADownloadWouldChange) {
  TransferRequest request;
  request.kind = TransferKind::Verify;
  request.dry_run = true;
  request.port = "/dev/ttyUSB0";
  // Three ends of a dry run: two differing bytes are still ok with 2 changed, no difference gives
  // 0, and a lost reply leaves the count null, which keeps an unfinished comparison apart from one
  // that found nothing to change.
  const struct {
    Outcome failure;
    const char* result;
    Json reason;
    Json changed;
    const char* line;
  } cases[] = {
      {Mismatch{{{17, 0, 1}, {505, 2, 3}}}, "ok", nullptr, 2, "would change 2 bytes"},
      {std::nullopt, "ok", nullptr, 0, "would change nothing"},
      {NoReply{17, 'R'}, "failed", "no-reply", nullptr, ""},
  };
  MemoryFileStore files;
  for (const auto& c : cases) {
    TransferReport report;
    report.failure = c.failure;
    // With no difference the report itself says verified, yet the record must still say false, so
    // this flag alone does not decide the field.
    report.verified = !c.failure;
    const std::string line = RecordLine(request, report, {}, "", FakeClock::kStart);
    const Json j = Json::parse(line);
    EXPECT_EQ(j["kind"], "dry-run");
    EXPECT_EQ(j["result"], c.result);
    EXPECT_EQ(j["reason"], c.reason);
    EXPECT_EQ(j["changed"], c.changed);
    EXPECT_EQ(j["verified"], false) << "a dry run verifies nothing";
    files.files["state/history.jsonl"] = line;
    FakeClock clock;
    const CliRun text = RunCli({"history"}, files, clock, {}, {}, {}, "state/history.jsonl");
    const std::string result = j["reason"].is_null() ? c.result : "failed (no-reply)";
    EXPECT_EQ(text.out, UtcTime(FakeClock::kStart) + "  dry-run  /dev/ttyUSB0  -  " + result +
                            "  -" + (*c.line != 0 ? std::string("  ") + c.line : "") + "\n");
  }
}

constexpr int kPorts = 8, kTransfers = 25;

// 8 ports in each of 2 programs record their transfers at once through the
// real file store.
void RecordInParallel(const std::string& file, long long rotate_at) {
  // The parent starts no threads and writes no records; it forks both children and then waits.
  // Each child builds its own file store after the fork, so the two programs meet only at the
  // files on disk.
  std::vector<pid_t> children;
  for (int program = 0; program < 2; ++program) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child > 0) {
      children.push_back(child);
      continue;
    }
    PosixFileStore files;
    JobSetup setup;
    setup.history.file = file;
    setup.history.rotate_at = rotate_at;
    std::vector<std::thread> threads;
    for (int p = 0; p < kPorts; ++p) {
      // p is copied because the loop goes on changing it while the thread runs; the store and
      // setup are shared by reference and outlive the threads, which are joined before the child
      // exits. Clock and serial port belong to one thread each.
      threads.emplace_back([&, p] {
        FakeClock clock;
        FakeSerialPort port(clock);
        TransferRequest request;
        request.kind = TransferKind::Verify;
        // Gives each thread a port name of its own over both programs: program 1 with p 3 is
        // /dev/ttyUSB11, and the numbers run from 0 to 15.
        request.port = "/dev/ttyUSB" + std::to_string(program * kPorts + p);
        for (int n = 0; n < kTransfers; ++n) RunJob(port, {files, clock, setup}, request);
      });
    }
    for (std::thread& t : threads) t.join();
    // Ends the child here without unwinding or exit handlers; otherwise it would go on forking in
    // this loop and then return into the test as a second copy of the suite.
    _exit(0);
  }
  for (const pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// Whole lines, and every one of them.
TEST(History, ParallelWritersNeverInterleave) {
  TempDir dir;
  const std::string file = dir.File("state/history.jsonl");
  RecordInParallel(file, kDefaultHistoryBytes);
  PosixFileStore files;
  const HistoryRead read = ReadHistory(files, file);
  EXPECT_EQ(read.warnings, std::vector<std::string>{});
  ASSERT_EQ(read.records.size(), size_t{2 * kPorts * kTransfers});
  std::map<std::string, int> per_port;
  // The total alone could hide a line lost on one port and doubled on another, so the records are
  // counted per port: 16 ports with 25 each.
  for (const Json& record : read.records) ++per_port[record["port"].get<std::string>()];
  EXPECT_EQ(per_port.size(), size_t{2 * kPorts});
  for (const auto& [port, count] : per_port) EXPECT_EQ(count, kTransfers) << port;
}

// Rotations while others wait for the lock: each program writes on into the
// file under the name, never into the one renamed away past its size.
TEST(History, ParallelWritersRotateTogether) {
  TempDir dir;
  const std::string file = dir.File("history.jsonl");
  // Small enough to rotate several times: the 17 key names with their punctuation take at least
  // 167 bytes a line, so 400 records come to more than 66000 bytes.
  constexpr long long kRotateAt = 20000;
  RecordInParallel(file, kRotateAt);
  PosixFileStore files;
  const HistoryRead read = ReadHistory(files, file);
  EXPECT_EQ(read.warnings, std::vector<std::string>{});
  // No exact count is expected here, since a rotation gives up the older file kept before it; what
  // is left must be whole lines within the limit.
  EXPECT_GT(read.records.size(), 0u);
  EXPECT_LE(ReadWholeFile(file).size(), size_t{kRotateAt});
  EXPECT_LE(ReadWholeFile(file + ".1").size(), size_t{kRotateAt});
}

TEST(History, RotatesAtItsSizeKeepingOneOlderFile) {
  TempDir dir;
  PosixFileStore files;
  const std::string file = dir.File("history.jsonl");
  HistorySetup history;
  history.file = file;
  history.rotate_at = 2000;
  TransferRequest request;
  request.port = "/dev/ttyUSB0";
  size_t line_size = 0;
  for (int n = 0; n < 20; ++n) {
    request.file = "up" + std::to_string(n) + ".cfg";
    const std::string line = RecordLine(request, {}, {}, "bench1", FakeClock::kStart);
    // Kept from the last round: up10.cfg to up19.cfg give lines one byte longer than up0.cfg to
    // up9.cfg, so the division below counts the records exactly only when the lines left are all
    // from the later ten.
    line_size = line.size();
    EXPECT_EQ(KeepRecord(files, history, line).size(), 0u);
  }
  const std::string now = ReadWholeFile(file);
  const std::string older = ReadWholeFile(file + ".1");
  EXPECT_LE(now.size(), 2000u);
  EXPECT_LE(older.size(), 2000u);
  EXPECT_GT(older.size() + line_size, 2000u) << "the older file was full when it was rotated";
  const HistoryRead read = ReadHistory(files, file);
  EXPECT_EQ(read.warnings.size(), 0u);
  EXPECT_EQ(read.records.size(), (now.size() + older.size()) / line_size);
  EXPECT_EQ(read.records.back()["file"], "up19.cfg") << "the newest last";
}

// A log that is no regular file (a FIFO with no reader, a folder) is
// refused at once, never waited on; the history is still written.
TEST(History, ALogThatIsNoRegularFileIsRefusedAtOnce) {
  TempDir dir;
  // Opening a FIFO for writing normally waits for a reader, and none comes here, so a plain open
  // would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("folder"));
  PosixFileStore files;
  for (const char* log : {"fifo", "folder"}) {
    HistorySetup history;
    history.file = dir.File("history.jsonl");
    history.log = dir.File(log);
    const std::vector<FileError> failed = KeepRecord(files, history, "{}\n");
    ASSERT_EQ(failed.size(), 1u) << log;
    EXPECT_EQ(failed[0].name, dir.File(log));
  }
  EXPECT_EQ(ReadWholeFile(dir.File("history.jsonl")), "{}\n{}\n");
}

// A line cut short by a crash and a line some other program wrote are
// skipped with a warning each; the records around them stay.
TEST(History, ATornOrForeignLineIsSkippedWithAWarning) {
  MemoryFileStore files;
  TransferRequest request;
  request.port = "/dev/ttyUSB0";
  const std::string record = RecordLine(request, {}, {}, "", FakeClock::kStart);
  // The third line is valid JSON but its time is a number, so being parseable does not make it a
  // record. Line numbers in the warnings start again at 1 in each file.
  files.files["h.jsonl.1"] = record + "hello world\n" + "{\"time\": 5}\n";
  // Forty characters with no newline after them: a last line without its end is reported as torn,
  // unlike the complete foreign lines above.
  files.files["h.jsonl"] = record + record.substr(0, 40);
  HistoryRead read = ReadHistory(files, "h.jsonl");
  EXPECT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.warnings, (std::vector<std::string>{"h.jsonl.1:2: not a record, skipped",
                                                     "h.jsonl.1:3: not a record, skipped",
                                                     "h.jsonl:2: a torn last line, skipped"}));
  files.files["h.jsonl"] = std::string(100000, '[') + "\n" + record;
  read = ReadHistory(files, "h.jsonl");
  EXPECT_EQ(read.records.size(), 2u) << "a line longer than any record is not parsed";

  FakeClock clock;
  const CliRun r = RunCli({"history"}, files, clock, {}, {}, {}, "h.jsonl");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.err.find("qt77-config: h.jsonl:1: not a record, skipped\n"), std::string::npos)
      << r.err;
}

// The subcommand's filters, alone and together, over a history of three
// boards on two ports.
TEST(History, TheSubcommandFiltersByBoardPortAndTime) {
  MemoryFileStore files;
  TransferRequest request;
  request.kind = TransferKind::Download;
  std::string history;
  // The times are 2026-12-23 at 08:00 and 09:00 and 2026-12-24 at 08:00, UTC. The board of the
  // first record comes back in the third on the other port, so filtering by board and filtering by
  // port give different answers.
  const struct {
    const char* port;
    BoardIdentity board;
    std::time_t when;
  } records[] = {
      {"/dev/ttyUSB0", {"/dev/serial/by-id/usb-A", "A10K3T9Q", "0403:6001"}, 1798012800},
      {"/dev/ttyUSB1", {"/dev/serial/by-id/usb-B", "B7", "0403:6001"}, 1798016400},
      {"/dev/ttyUSB1", {"/dev/serial/by-id/usb-A", "A10K3T9Q", "0403:6001"}, 1798099200},
  };
  for (const auto& r : records) {
    request.port = r.port;
    history += RecordLine(request, {}, r.board, "bench1", r.when);
  }
  files.files["state/history.jsonl"] = history;
  const auto ports = [&](const std::vector<std::string>& args) {
    std::vector<std::string> line = {"history", "--json"};
    line.insert(line.end(), args.begin(), args.end());
    FakeClock clock;
    const CliRun r = RunCli(line, files, clock, {}, {}, {}, "state/history.jsonl");
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> found;
    for (size_t at = 0; at < r.out.size();) {
      const size_t end = r.out.find('\n', at);
      const Json j = Json::parse(r.out.substr(at, end - at));
      found.push_back(j["port"].get<std::string>() + " " + j["time"].get<std::string>());
      at = end + 1;
    }
    return found;
  };
  const std::string a = "/dev/ttyUSB0 " + UtcTime(1798012800);
  const std::string b = "/dev/ttyUSB1 " + UtcTime(1798016400);
  const std::string c = "/dev/ttyUSB1 " + UtcTime(1798099200);
  EXPECT_EQ(ports({}), (std::vector<std::string>{a, b, c}));
  EXPECT_EQ(ports({"--serial", "A10K3T9Q"}), (std::vector<std::string>{a, c}))
      << "one board, wherever it was plugged in";
  EXPECT_EQ(ports({"--port", "/dev/ttyUSB1"}), (std::vector<std::string>{b, c}));
  // A by-id path follows the adapter, so it also finds the third record, made under another tty
  // name.
  EXPECT_EQ(ports({"--port", "/dev/serial/by-id/usb-A"}), (std::vector<std::string>{a, c}));
  // The bound is inclusive: a record made exactly at the given time stays.
  EXPECT_EQ(ports({"--since", UtcTime(1798016400)}), (std::vector<std::string>{b, c}));
  // The first ten characters are the date 2026-12-24, which counts from midnight, so the record of
  // 08:00 that day passes and the two of the day before do not.
  EXPECT_EQ(ports({"--since", UtcTime(1798099200).substr(0, 10)}), (std::vector<std::string>{c}));
  EXPECT_EQ(ports({"--serial", "A10K3T9Q", "--since", UtcTime(1798016400)}),
            (std::vector<std::string>{c}));

  FakeClock clock;
  const CliRun text =
      RunCli({"history", "--serial", "B7"}, files, clock, {}, {}, {}, "state/history.jsonl");
  EXPECT_EQ(text.out, UtcTime(1798016400) + "  download  /dev/ttyUSB1  B7  ok  -  already held\n");
  const CliRun bad =
      RunCli({"history", "--since", "yesterday"}, files, clock, {}, {}, {}, "state/history.jsonl");
  EXPECT_EQ(bad.code, kExitUsage);
}

TEST(History, SinceTakesADateOrAUtcTime) {
  // Missing minutes and seconds are filled with zeros and a missing Z is added, so an accepted
  // value comes out in the full form. A day of one digit or a blank in place of the T gives no
  // value instead of a guess.
  const struct {
    const char* given;
    std::optional<std::string> taken;
  } cases[] = {
      {"2026-12-23", "2026-12-23T00:00:00Z"},
      {"2026-12-23T14:05", "2026-12-23T14:05:00Z"},
      {"2026-12-23T14:05:09Z", "2026-12-23T14:05:09Z"},
      {"2026-12-23T14:05:09", "2026-12-23T14:05:09Z"},
      {"2026-12-2", std::nullopt},
      {"2026-12-23 14:05", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SinceTime(c.given), c.taken) << c.given;
}

}  // namespace
}  // namespace qt77::test
