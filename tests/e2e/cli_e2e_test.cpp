// The headless subcommands end to end: the real program against one or more
// simulators, its output, exit code, files and the simulator's trace.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/posix_serial.h"
#include "platform/posix/uucp_lock.h"
#include "support/bounded_run.h"
#include "support/pty_app.h"
#include "support/sim_process.h"

namespace qt77::test {
namespace {

// The code is the program's exit status, or -1 when the shell that ran it did not exit normally.
struct CliRun {
  int code = -1;
  std::string out, err;
};

// Runs qt77-config with `args` (a shell word list) in `dir`, with its own
// state and settings folders there; standard output goes to `out`.
CliRun Cli(const TempDir& dir, const std::string& args, const std::string& out = "out.txt") {
  const std::string command = "cd '" + dir.path() + "' && XDG_STATE_HOME='" + dir.File("state") +
                              "' XDG_CONFIG_HOME='" + dir.File("config") + "' " + QT77_CONFIG_BIN +
                              " " + args + " >" + out + " 2>err.txt </dev/null";
  const int status = std::system(command.c_str());
  return CliRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(dir.File("out.txt")),
                ReadWholeFile(dir.File("err.txt"))};
}

// Two images the decoder accepts, differing at addresses 17, 18 and 300.
std::string Image(int variant) {
  // Variant 1 puts 0x1f, 0x01 and 0x41 at the three addresses and variant 2 puts 0x20, 0x02 and
  // 0x42. The verify test spells out these values in its expected message, so the two must change
  // together.
  std::string image(512, '\0');
  image[17] = static_cast<char>(0x1e + variant);
  image[18] = static_cast<char>(variant);
  image[300] = static_cast<char>(0x40 + variant);
  return image;
}

// Splits at newlines and drops whatever follows the last one. A trace read while the simulator is
// still writing therefore never yields a half-written line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(CliE2E, UploadSavesTheDevicesImage) {
  TempDir dir;
  WriteWholeFile(dir.File("device.bin"), Image(1));
  SimProcess sim(QT77_SIM_BIN, {"--load", dir.File("device.bin")});
  ASSERT_FALSE(sim.device().empty());
  const CliRun r = Cli(dir, "upload -p " + sim.device() + " -o up.cfg");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, sim.device() + ": read into up.cfg (512 bytes)\n");
  EXPECT_EQ(r.err, "") << "no progress when standard error is no terminal";
  EXPECT_EQ(ReadWholeFile(dir.File("up.cfg")), Image(1));
}

TEST(CliE2E, ProgressShowsOnATerminalOneLinePerPort) {
  TempDir dir;
  SimProcess a(QT77_SIM_BIN, {}), b(QT77_SIM_BIN, {});
  ASSERT_FALSE(a.device().empty());
  ASSERT_FALSE(b.device().empty());
  // This test needs PtyApp because Cli sends standard error to a file, where no progress is shown.
  // With two ports, -o names a folder and each port gets its own file in it.
  PtyApp p({QT77_CONFIG_BIN, "upload", "-p", a.device(), "-p", b.device(), "-o", "."},
           InFolder(dir.path()));
  EXPECT_EQ(p.WaitExit(10000), 0) << p.Dump();
  for (const std::string& device : {a.device(), b.device()}) {
    bool progress = false;
    // The whole 25-row screen is searched, so the test does not depend on which row a port's line
    // lands on.
    for (int r = 1; r <= 25; ++r) {
      const std::string row = p.Row(r);
      progress = progress || (row.rfind(device + "  reading   [####", 0) == 0 &&
                              row.find("] 100 %") != std::string::npos);
    }
    EXPECT_TRUE(progress) << p.Dump();
  }
  // Dropping the nine characters of "/dev/pts/" leaves the terminal's number, so /dev/pts/5 is
  // saved as pts-5.cfg.
  EXPECT_TRUE(std::filesystem::exists(dir.File("pts-" + a.device().substr(9) + ".cfg")));
}

// Where the terminal cannot move the cursor, each phase's end is a plain
// line and no escape sequence is sent.
TEST(CliE2E, ProgressOnADumbTerminalIsPlainLines) {
  TempDir dir;
  SimProcess sim(QT77_SIM_BIN, {});
  ASSERT_FALSE(sim.device().empty());
  PtyOptions options = InFolder(dir.path());
  options.env.push_back("TERM=dumb");
  PtyApp p({QT77_CONFIG_BIN, "upload", "-p", sim.device(), "-o", "up.cfg"}, options);
  EXPECT_EQ(p.WaitExit(10000), 0) << p.Dump();
  EXPECT_EQ(p.Row(1).rfind(sim.device() + ": reading done in ", 0), 0u) << p.Dump();
  EXPECT_EQ(p.Row(2).rfind(sim.device() + ": read into up.cfg (512 bytes)  ", 0), 0u) << p.Dump();
}

TEST(CliE2E, DownloadKeepsABackupWritesAndVerifiesBeforeTheClosingCommand) {
  TempDir dir;
  WriteWholeFile(dir.File("old.bin"), Image(1));
  WriteWholeFile(dir.File("new.cfg"), Image(2));
  SimProcess sim(QT77_SIM_BIN, {"--load", dir.File("old.bin"), "--save", dir.File("device.bin"),
                                "--trace", dir.File("trace")});
  ASSERT_FALSE(sim.device().empty());
  const CliRun r = Cli(dir, "download new.cfg -p " + sim.device());
  EXPECT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> out = Lines(r.out);
  ASSERT_EQ(out.size(), 2u) << r.out;
  EXPECT_EQ(out[1], sim.device() + ": written and verified (3 bytes changed)");
  const std::string folder = dir.File("state") + "/qt77-config/backups/";
  const std::string prefix = sim.device() + ": backup of the device's image: " + folder;
  ASSERT_EQ(out[0].rfind(prefix, 0), 0u) << out[0];
  EXPECT_EQ(ReadWholeFile(out[0].substr(prefix.size() - folder.size())), Image(1));
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(ReadWholeFile(dir.File("device.bin")), Image(2));
  const std::vector<std::string> trace = Lines(ReadWholeFile(dir.File("trace")));
  // Only the three addresses that differ are written, between K and S.
  ASSERT_EQ(trace.size(), 1u + 512 + 1 + 3 + 1 + 512 + 1);
  EXPECT_EQ(trace[0], "E");
  EXPECT_EQ(trace[1], "R 0 0");
  EXPECT_EQ(trace[513], "K");
  EXPECT_EQ(trace[514].rfind("W 0 17 ", 0), 0u) << trace[514];
  EXPECT_EQ(trace[516].rfind("W 1 44 ", 0), 0u) << trace[516];
  EXPECT_EQ(trace[517], "S");
  EXPECT_EQ(trace[518], "R 0 0");
  EXPECT_EQ(trace.back(), "Q");
}

// An edited JSON file goes to the device as the image import builds from it,
// and verify compares the device with that image.
TEST(CliE2E, DownloadAndVerifyTakeTheJsonForm) {
  TempDir dir;
  WriteWholeFile(dir.File("old.bin"), Image(1));
  ASSERT_EQ(Cli(dir, "export old.bin -o panel.json").code, 0);
  std::string json = ReadWholeFile(dir.File("panel.json"));
  const std::string unused = "\"INP 00\": \"not used\"";
  const size_t at = json.find(unused);
  ASSERT_NE(at, std::string::npos) << json;
  json.replace(at, unused.size(),
               "\"INP 00\": {\"press\": [\"make A\"], \"release\": [\"break A\"]}");
  // on a pin: an input without one sends nothing
  const size_t no_pin = json.find("\"-\"", json.find("\"inputs\": ["));
  ASSERT_NE(no_pin, std::string::npos) << json;
  json.replace(no_pin, 3, "\"A\"");
  WriteWholeFile(dir.File("panel.json"), json);
  ASSERT_EQ(Cli(dir, "import panel.json -o expected.cfg").code, 0);
  SimProcess sim(QT77_SIM_BIN, {"--load", dir.File("old.bin"), "--save", dir.File("device.bin")});
  ASSERT_FALSE(sim.device().empty());
  CliRun r = Cli(dir, "verify panel.json -p " + sim.device());
  EXPECT_EQ(r.code, 4) << r.err;
  r = Cli(dir, "download panel.json --no-backup -p " + sim.device());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, sim.device() + ": written and verified (512 bytes)\n");
  r = Cli(dir, "verify panel.json -p " + sim.device());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(ReadWholeFile(dir.File("device.bin")), ReadWholeFile(dir.File("expected.cfg")));
}

// Starts qt77-config with `args` in `dir`, its output in out.txt and err.txt;
// with `megabytes`, its address space held to that.
pid_t StartCli(const TempDir& dir, const std::vector<std::string>& args, int megabytes = 0) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (megabytes > 0 && kAddressSpaceCapped) {
    const rlimit space{static_cast<rlim_t>(megabytes) << 20, static_cast<rlim_t>(megabytes) << 20};
    setrlimit(RLIMIT_AS, &space);
  }
  if (chdir(dir.path().c_str()) != 0) _exit(127);
  setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
  if (freopen("out.txt", "w", stdout) == nullptr || freopen("err.txt", "w", stderr) == nullptr)
    _exit(127);
  std::vector<char*> argv{const_cast<char*>(QT77_CONFIG_BIN)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(QT77_CONFIG_BIN, argv.data());
  _exit(127);
}

// Matches on the first letter only, so "W 0 5" counts for 'W' whatever its operands. Empty lines
// are skipped before their first character is looked at.
size_t CountOf(const std::vector<std::string>& lines, char command) {
  return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [command](auto& line) {
    return !line.empty() && line[0] == command;
  }));
}

// Ctrl-C in the middle of the writing: the job stops before its next step,
// says where, names the backup to put back, and leaves the port as it was.
TEST(CliE2E, AnInterruptedDownloadSaysWhereItStoppedAndFreesThePort) {
  TempDir dir;
  WriteWholeFile(dir.File("new.cfg"), Image(2));
  SimProcess sim(QT77_SIM_BIN, {"--baud", "9600", "--trace", dir.File("trace")});
  ASSERT_FALSE(sim.device().empty());
  termios before{}, after{};
  const auto settings = [&sim](termios& t) {
    const int fd = open(sim.device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    close(fd);
  };
  settings(before);
  const pid_t cli =
      StartCli(dir, {"download", "new.cfg", "-p", sim.device(), "--backup", "old.cfg", "--all"});
  for (int wait = 0; wait < 2000; ++wait) {  // until the writing is well under way
    if (CountOf(Lines(ReadWholeFile(dir.File("trace"))), 'W') >= 100) break;
    usleep(5000);
  }
  kill(cli, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(cli, &status, 0), cli);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  const std::vector<std::string> trace = Lines(ReadWholeFile(dir.File("trace")));
  const size_t written = CountOf(trace, 'W');
  EXPECT_GE(written, 100u);
  EXPECT_LT(written, 512u);
  EXPECT_EQ(CountOf(trace, 'Q'), 0u) << "an unfinished transfer is not closed";
  EXPECT_EQ(ReadWholeFile(dir.File("err.txt")),
            sim.device() + ": interrupted at address " + std::to_string(written) +
                "; the device may hold a partial image; its old image is in old.cfg\n");
  EXPECT_EQ(ReadWholeFile(dir.File("old.cfg")), std::string(512, '\0'));
  settings(after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "the port's settings are restored";
  const CliRun again = Cli(dir, "upload -p " + sim.device() + " -o back.cfg");
  EXPECT_EQ(again.code, 0) << again.err;
}

TEST(CliE2E, VerifyListsTheDifferingAddressesAndEndsWithFour) {
  TempDir dir;
  WriteWholeFile(dir.File("device.bin"), Image(1));
  WriteWholeFile(dir.File("file.cfg"), Image(2));
  SimProcess sim(QT77_SIM_BIN, {"--load", dir.File("device.bin")});
  ASSERT_FALSE(sim.device().empty());
  CliRun r = Cli(dir, "verify file.cfg -p " + sim.device());
  EXPECT_EQ(r.code, 4);
  // The places follow the addresses; a macro area byte no code refers to
  // has no place.
  EXPECT_EQ(r.err, sim.device() +
                       ": 3 bytes differ: address 17 (device 0x1f, file 0x20), 18 (device 0x01, "
                       "file 0x02), 300 (device 0x41, file 0x42)\n" +
                       sim.device() + ":   reserved byte 17: 31 -> 32\n" + sim.device() +
                       ":   reserved byte 18: 1 -> 2\n");
  r = Cli(dir, "verify file.cfg --json -p " + sim.device());
  EXPECT_EQ(r.code, 4);
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["status"], "mismatch");
  EXPECT_EQ(j["reason"], "mismatch");
  EXPECT_EQ(j["differences"].size(), 3u);
  EXPECT_EQ(j["differences"][2]["address"], 300);
}

// Refusals that come before, or instead of, any transfer.
struct RefusalCase {
  const char* name;
  std::string args;
  int code;
  std::string err;
  const char* reason;  // what the one JSON object says under --json
};

// GoogleTest finds this by its name and uses it to print the parameter; without it a failure would
// show the structure's raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class CliRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CliRefusal, SaysWhatIsWrongWithTheExitCode) {
  const RefusalCase& c = GetParam();
  TempDir dir;
  WriteWholeFile(dir.File("good.cfg"), Image(1));
  std::string bad = Image(1);
  bad[508] = 30;  // thirty rows: no matrix
  WriteWholeFile(dir.File("bad.cfg"), bad);
  WriteWholeFile(dir.File("long.cfg"), Image(1) + std::string(88, '\0'));
  WriteWholeFile(dir.File("bad.json"), "{\"format\": \"qt77-config\", \"version\": 7}");
  std::filesystem::create_symlink("/dev/null", dir.File("null-link"));
  std::filesystem::create_symlink("/dev/zero", dir.File("null"));
  const CliRun r = Cli(dir, c.args);
  EXPECT_EQ(r.code, c.code) << r.err;
  EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  // A script reads the same outcome from one object on stdout; no address
  // applies to any of these, and that is null.
  const CliRun json = Cli(dir, c.args + " --json");
  EXPECT_EQ(json.code, c.code) << json.err;
  const nlohmann::json j = nlohmann::json::parse(json.out, nullptr, false);
  ASSERT_TRUE(j.is_object()) << json.out;
  EXPECT_EQ(j.value("reason", ""), c.reason) << json.out;
  EXPECT_TRUE(j.value("address", nlohmann::json()).is_null()) << json.out;
  const std::string said = json.err + j.value("port", "") + ": " + j.value("message", "");
  EXPECT_NE(said.find(c.err), std::string::npos) << json.out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliRefusal,
    ::testing::Values(
        RefusalCase{"MissingPort", "download good.cfg -p /dev/qt77-none", 1,
                    "/dev/qt77-none: cannot open /dev/qt77-none: no such device", "no-device"},
        RefusalCase{"NotSerial", "verify good.cfg -p good.cfg", 1, "not a serial device",
                    "not-serial"},
        RefusalCase{"RefusedFileBeforeThePort", "download bad.cfg -p /dev/qt77-none", 3,
                    "bad.cfg: not a configuration image", "file"},
        RefusalCase{"UnreadableFile", "verify none.cfg -p /dev/qt77-none", 3,
                    "cannot read none.cfg: no such file or directory", "file"},
        RefusalCase{"RefusedJsonAsImportSaysIt", "download bad.json -p /dev/qt77-none", 3,
                    "qt77-config: bad.json: version: 7 is not a version this program reads (1)",
                    "file"},
        RefusalCase{"UnreadableJson", "verify none.json -p /dev/qt77-none", 3,
                    "cannot read none.json: no such file or directory", "file"},
        RefusalCase{"LongFileIsNoted", "download long.cfg -p /dev/qt77-none", 1,
                    "long.cfg: 600 bytes, first 512 used", "no-device"},
        RefusalCase{"BackupForTwoPorts", "download good.cfg -p /a -p /b --backup x.cfg", 2,
                    "--backup names one file", "usage"},
        RefusalCase{"NoPort", "upload -o x.cfg", 2, "--port or --serial is required", "usage"},
        RefusalCase{"NoBackupsKept", "download good.cfg -p /a --keep-backups 0", 2,
                    "--keep-backups", "usage"},
        RefusalCase{"UnknownSerialNumber", "verify good.cfg --serial QT77-NO-SUCH", 1,
                    "qt77-config: no USB serial adapter has the serial number QT77-NO-SUCH "
                    "(serial numbers present: ",
                    "no-device"},
        // Outputs that would overwrite an input or each other, before any port.
        RefusalCase{"BackupIsTheFileDownloaded",
                    "download good.cfg -p /dev/qt77-none --backup ./good.cfg", 2,
                    "--backup names ./good.cfg, the file being downloaded", "usage"},
        RefusalCase{"EmptyOutput", "upload -p /dev/qt77-none -o ''", 2,
                    "option '--output' needs a file name", "usage"},
        RefusalCase{"OneDeviceByTwoNames", "upload -p /dev/null -p null-link -o .", 2,
                    "/dev/null and null-link are the same device", "usage"},
        RefusalCase{"OnePortTwice", "verify good.cfg -p /dev/qt77-none -p /dev/qt77-none", 2,
                    "/dev/qt77-none and /dev/qt77-none are the same device", "usage"},
        RefusalCase{"TwoUploadsOfOneName", "upload -p /dev/null -p null -o .", 2,
                    "/dev/null and null would both be saved as ./null.cfg", "usage"}),
    [](const auto& info) { return std::string(info.param.name); });

// Output that does not arrive is never success: every command that writes
// to standard output ends with the file error and its reason.
TEST(CliE2E, StandardOutputThatCannotBeWrittenIsAFileError) {
  TempDir dir;
  WriteWholeFile(dir.File("a.cfg"), Image(1));
  WriteWholeFile(dir.File("b.cfg"), Image(2));
  ASSERT_EQ(Cli(dir, "export a.cfg -o a.json").code, 0);
  SimProcess sim(QT77_SIM_BIN, {"--load", dir.File("a.cfg")});
  ASSERT_FALSE(sim.device().empty());
  for (const std::string& args : std::vector<std::string>{
           "show a.cfg", "show --json a.json", "show --svg a.cfg", "export a.cfg",
           "export a.cfg -o -", "import a.json -o -", "diff a.cfg b.cfg", "ports " + sim.device(),
           "upload -p " + sim.device() + " -o -", "verify a.cfg --json -p " + sim.device()}) {
    const CliRun r = Cli(dir, args, "/dev/full");
    EXPECT_EQ(r.code, 3) << args;
    // After what the command said of its work (upload's report line).
    EXPECT_TRUE(
        r.err.ends_with("qt77-config: cannot write to standard output: No space left on device\n"))
        << args << ": " << r.err;
  }
}

// Every file the program writes that cannot be written is named with the
// system's reason.
TEST(CliE2E, WriteErrorsSayWhy) {
  TempDir dir;
  WriteWholeFile(dir.File("a.cfg"), Image(1));
  // A file the device does not hold yet, so that the download keeps a backup.
  WriteWholeFile(dir.File("b.cfg"), Image(2));
  ASSERT_EQ(Cli(dir, "export a.cfg -o a.json").code, 0);
  SimProcess sim(QT77_SIM_BIN, {"--load", dir.File("a.cfg")});
  ASSERT_FALSE(sim.device().empty());
  struct Case {
    std::string args;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"export a.cfg -o /dev/full", "cannot write /dev/full: No space left on device"},
      {"import a.json -o none/x.cfg", "cannot write none/x.cfg: No such file or directory"},
      {"import a.json -o state", "cannot write state: Is a directory"},
      {"show --svg a.cfg -o /dev/full", "cannot write /dev/full: No space left on device"},
      {"upload -p " + sim.device() + " -o /dev/full",
       "cannot write /dev/full: No space left on device"},
      {"download b.cfg -p " + sim.device() + " --backup /dev/full",
       "cannot write /dev/full: No space left on device"},
  };
  std::filesystem::create_directories(dir.File("state"));
  for (const Case& c : cases) {
    const CliRun r = Cli(dir, c.args);
    EXPECT_EQ(r.code, 3) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << ": " << r.err;
  }
}

// Names from outside are never trusted as text: a name that is not UTF-8
// is replaced in JSON and SVG, and control characters are escaped in the
// messages, so that nothing aborts and nothing reaches the terminal raw.
TEST(CliE2E, NamesThatAreNotTextAreShownSafely) {
  TempDir dir;
  const std::string latin1 = "caf\xe9.cfg";  // a name saved under another locale
  WriteWholeFile(dir.File(latin1), Image(1));
  SimProcess sim(QT77_SIM_BIN, {"--load", dir.File(latin1)});
  ASSERT_FALSE(sim.device().empty());
  std::filesystem::create_symlink(sim.device(), dir.File("pts-\xff"));
  const std::string printf_latin1 = "\"$(printf 'caf\\351.cfg')\"";

  const CliRun download = Cli(dir, "download " + printf_latin1 + " --json -p " + sim.device());
  EXPECT_EQ(download.code, 0) << download.err;
  EXPECT_TRUE(nlohmann::json::parse(download.out, nullptr, false).is_object()) << download.out;

  const CliRun ports = Cli(dir, "ports --json \"$(printf 'pts-\\377')\"");
  EXPECT_EQ(ports.code, 0) << ports.err;
  const nlohmann::json listed = nlohmann::json::parse(ports.out, nullptr, false);
  ASSERT_TRUE(listed.is_array()) << ports.out;
  EXPECT_EQ(listed[0].value("path", ""), "pts-\xef\xbf\xbd");

  const CliRun sheet = Cli(dir, "show --svg " + printf_latin1);
  EXPECT_EQ(sheet.code, 0) << sheet.err;
  EXPECT_NE(sheet.out.find("caf\xef\xbf\xbd.cfg"), std::string::npos);
  EXPECT_EQ(sheet.out.find("caf\xe9"), std::string::npos);

  const CliRun missing = Cli(dir, "show \"$(printf 'a\\033[2J\\nb.cfg')\"");
  EXPECT_EQ(missing.code, 3);
  EXPECT_EQ(missing.err, "qt77-config: cannot read a\\x1b[2J\\nb.cfg: no such file or directory\n");
  const CliRun text = Cli(dir, "ports \"$(printf 'pts-\\033]0;x\\007')\"");
  EXPECT_EQ(text.out.find('\033'), std::string::npos) << text.out;
}

TEST(CliE2E, ABusyPortNamesItsHolder) {
  TempDir dir;
  WriteWholeFile(dir.File("good.cfg"), Image(1));
  SimProcess sim(QT77_SIM_BIN, {});
  ASSERT_FALSE(sim.device().empty());
  PosixSerialPort holder;
  ASSERT_TRUE(holder.Open(sim.device()));
  const CliRun r = Cli(dir, "verify good.cfg -p " + sim.device());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(": in use by "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("(PID " + std::to_string(getpid()) + ")"), std::string::npos) << r.err;
}

TEST(CliE2E, ADeviceThatHangsUpNamesTheAddress) {
  TempDir dir;
  // E and the reads of addresses 0 to 99 make 101 commands, so the read of address 100 is the
  // first to go unanswered.
  SimProcess sim(QT77_SIM_BIN, {"--hangup-after", "101"});
  ASSERT_FALSE(sim.device().empty());
  const CliRun r = Cli(dir, "upload -p " + sim.device() + " -o up.cfg");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, sim.device() + ": the device went away at R at address 100\n");
  // An upload that breaks off must not leave a partial file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("up.cfg")));
}

// Many names, one of them twice, each described in its place and only the
// one in use named with its holder.
TEST(CliE2E, PortsDescribesEveryNameInTheOrderGiven) {
  TempDir dir;
  SimProcess a(QT77_SIM_BIN, {}), b(QT77_SIM_BIN, {});
  ASSERT_FALSE(a.device().empty());
  ASSERT_FALSE(b.device().empty());
  PosixSerialPort user;
  ASSERT_TRUE(user.Open(b.device()));
  const CliRun r = Cli(dir, "ports --json " + a.device() + " " + b.device() + " /dev/qt77-none " +
                                a.device() + " " + b.device());
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json listed = nlohmann::json::parse(r.out);
  ASSERT_EQ(listed.size(), 5u) << r.out;
  const std::string paths[] = {a.device(), b.device(), "/dev/qt77-none", a.device(), b.device()};
  const bool in_use[] = {false, true, false, false, true};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(listed[i]["path"], paths[i]);
    EXPECT_EQ(listed[i]["in_use"], in_use[i]) << i;
    EXPECT_EQ(listed[i]["holder_pid"], in_use[i] ? getpid() : 0) << i;
  }
}

TEST(CliE2E, PortsListsANamedPseudoTerminalWithItsUserAndOnlyWhenNamed) {
  TempDir dir;
  SimProcess sim(QT77_SIM_BIN, {});
  ASSERT_FALSE(sim.device().empty());
  CliRun r = Cli(dir, "ports --json " + sim.device());
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json named = nlohmann::json::parse(r.out);
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0]["path"], sim.device());
  EXPECT_EQ(named[0]["driver"], "pseudo-terminal");
  EXPECT_EQ(named[0]["in_use"], false) << "the simulator serving the other end is the device";
  EXPECT_EQ(named[0]["holder_name"], "");
  PosixSerialPort user;
  ASSERT_TRUE(user.Open(sim.device()));
  r = Cli(dir, "ports " + sim.device());
  EXPECT_NE(r.out.find("  in use by qt77-e2e (PID " + std::to_string(getpid()) + ")\n"),
            std::string::npos)
      << r.out;
  user.Close();
  r = Cli(dir, "ports");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("/dev/pts/"), std::string::npos) << r.out;
}

void WriteSettings(const TempDir& dir, const std::string& text) {
  std::filesystem::create_directories(dir.File("config/qt77-config"));
  WriteWholeFile(dir.File("config/qt77-config/config.toml"), text);
}

// The settings file gives the port and the download's checks; the command
// line overrides each one.
TEST(CliE2E, TheSettingsFileGivesThePortAndTheDownloadsChecks) {
  TempDir dir;
  WriteWholeFile(dir.File("new.cfg"), Image(2));
  SimProcess sim(QT77_SIM_BIN, {"--trace", dir.File("trace")}), other(QT77_SIM_BIN, {});
  ASSERT_FALSE(sim.device().empty());
  ASSERT_FALSE(other.device().empty());
  const struct {
    std::string settings, args;
    std::string out;  // the summary's last line
    size_t reads;     // R commands the simulator saw, backup and verify together
  } cases[] = {
      {"com1 = '" + sim.device() + "'\nverify = false\nbackup = false\n", "",
       sim.device() + ": written (512 bytes)", 0},
      // The device holds the file since the first case: the backup read finds it.
      {"port = '" + sim.device() + "'\ncom1 = '/dev/qt77-none'\nverify = false\n", "--verify",
       sim.device() + ": already holds this image", 512},
      {"port = '" + sim.device() + "'\nbackup = false\n", "--no-verify --backup",
       sim.device() + ": written (512 bytes)", 512},
      {"port = '" + other.device() + "'\n", "-p " + sim.device() + " --no-backup",
       sim.device() + ": written and verified (512 bytes)", 512},
  };
  for (const auto& c : cases) {
    WriteSettings(dir, c.settings);
    WriteWholeFile(dir.File("trace"), "");
    const CliRun r = Cli(dir, "download new.cfg " + c.args);
    EXPECT_EQ(r.code, 0) << c.settings << c.args << r.err;
    const std::vector<std::string> out = Lines(r.out);
    ASSERT_FALSE(out.empty()) << c.settings << c.args;
    EXPECT_EQ(out.back(), c.out) << c.settings << c.args;
    EXPECT_EQ(CountOf(Lines(ReadWholeFile(dir.File("trace"))), 'R'), c.reads)
        << c.settings << c.args;
  }
  WriteSettings(dir, "port = 5\n");
  CliRun r = Cli(dir, "download new.cfg -p " + sim.device());
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "qt77-config: " + dir.File("config/qt77-config/config.toml") +
                       ":1: 'port' must be a string (a device file)\n");
  r = Cli(dir, "show new.cfg");
  EXPECT_EQ(r.code, 0) << "only the device commands read the settings: " << r.err;
}

// A port's oldest backups go once more than --keep-backups (or backups_kept)
// are there; the newest stay, with the one just taken.
TEST(CliE2E, ADownloadKeepsThePortsNewestBackups) {
  TempDir dir;
  WriteWholeFile(dir.File("new.cfg"), Image(2));
  SimProcess sim(QT77_SIM_BIN, {});
  ASSERT_FALSE(sim.device().empty());
  const std::string folder = dir.File("state") + "/qt77-config/backups";
  const std::string stem = "pts-" + sim.device().substr(9) + "-";
  const struct {
    std::string settings, args;
    std::set<std::string> old_left;
  } cases[] = {
      {"", "--keep-backups 3", {"2020-01-03T00-00-00", "2020-01-02T00-00-00"}},
      {"backups_kept = 2\n", "", {"2020-01-03T00-00-00"}},
      {"backups_kept = 2\n", "--keep-backups 1", {}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* time : {"2020-01-01T00-00-00", "2020-01-02T00-00-00", "2020-01-03T00-00-00"})
      WriteWholeFile(folder + "/" + stem + time + ".cfg", Image(1));
    WriteSettings(dir, c.settings);
    const CliRun r = Cli(dir, "download new.cfg --no-verify -p " + sim.device() + " " + c.args);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string taken = Lines(r.out).at(0).substr(Lines(r.out).at(0).rfind('/') + 1);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename() != taken) left.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const std::string& time : c.old_left) expected.insert(stem + time + ".cfg");
    EXPECT_EQ(left, expected) << c.settings << c.args;
  }
}

// Polls `done` every 10 ms for up to `ms`; whether it came true.
bool WaitFor(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 10) {
    if (done()) return true;
    usleep(10000);
  }
  return done();
}

// The exit status of `pid` once it ends; -1 when it ends otherwise.
int ExitOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The board is plugged in while the command waits: a link to the
// simulator's pseudo-terminal appears where the port was named.
TEST(CliE2E, ADownloadWaitsForItsPortToAppear) {
  TempDir dir;
  WriteWholeFile(dir.File("new.cfg"), Image(2));
  SimProcess sim(QT77_SIM_BIN, {"--save", dir.File("device.bin")});
  ASSERT_FALSE(sim.device().empty());
  const std::string board = dir.File("board");
  const pid_t cli = StartCli(dir, {"download", "new.cfg", "-p", board, "--wait=20", "--no-backup"});
  ASSERT_TRUE(WaitFor(
      [&] { return ReadWholeFile(dir.File("err.txt")).find("waiting") != std::string::npos; },
      5000));
  std::filesystem::create_symlink(sim.device(), board);
  EXPECT_EQ(ExitOf(cli), 0) << ReadWholeFile(dir.File("err.txt"));
  EXPECT_EQ(ReadWholeFile(dir.File("out.txt")), board + ": written and verified (512 bytes)\n");
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(ReadWholeFile(dir.File("device.bin")), Image(2));
  // A port that never comes fails as a missing one does, once the time is up.
  const CliRun r = Cli(dir, "verify new.cfg -p " + dir.File("never") + " --wait=1");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(
      r.err.find(dir.File("never") + ": cannot open " + dir.File("never") + ": no such device"),
      std::string::npos)
      << r.err;
}

// The production bench: boards come and go as links in a folder that a glob
// names; each is programmed once per plugging, a failing one counts, and
// Ctrl-C ends with the count.
TEST(CliE2E, TheBenchProgramsEachBoardOncePerPlugging) {
  TempDir dir;
  WriteWholeFile(dir.File("new.cfg"), Image(2));
  std::filesystem::create_directories(dir.File("by-id"));
  const std::vector<std::string> watch = {"download",    "new.cfg", "--watch",
                                          "--no-backup", "-p",      dir.File("by-id") + "/*QT77*"};
  pid_t cli = StartCli(dir, watch);  // no board at all: nothing failed
  usleep(300000);
  kill(cli, SIGINT);
  EXPECT_EQ(ExitOf(cli), 0);
  EXPECT_EQ(ReadWholeFile(dir.File("out.txt")), "0 boards done, 0 failed\n");

  SimProcess a(QT77_SIM_BIN, {"--trace", dir.File("trace-a")}), b(QT77_SIM_BIN, {}),
      silent(QT77_SIM_BIN, {"--silent"});
  ASSERT_FALSE(a.device().empty() || b.device().empty() || silent.device().empty());
  std::filesystem::remove(dir.File("out.txt"));
  std::filesystem::remove(dir.File("err.txt"));
  cli = StartCli(dir, watch);
  const auto plug = [&dir](const std::string& device, const std::string& name) {
    std::filesystem::create_symlink(device, dir.File("by-id/" + name));
  };
  const auto lines_out = [&dir](size_t n) {
    return WaitFor([&] { return Lines(ReadWholeFile(dir.File("out.txt"))).size() >= n; }, 10000);
  };
  plug(a.device(), "usb-QT77-A");
  plug(b.device(), "other-board");  // not among the names
  ASSERT_TRUE(lines_out(1));
  plug(b.device(), "usb-QT77-B");
  ASSERT_TRUE(lines_out(2));
  std::filesystem::remove(dir.File("by-id/usb-QT77-A"));
  usleep(500000);  // unplugged long enough to be seen gone
  plug(a.device(), "usb-QT77-A");
  ASSERT_TRUE(lines_out(3));
  plug(silent.device(), "usb-QT77-S");
  ASSERT_TRUE(WaitFor(
      [&] {
        return !ReadWholeFile(dir.File("err.txt")).empty() &&
               Lines(ReadWholeFile(dir.File("err.txt"))).size() >= 2;
      },
      10000));
  usleep(300000);
  kill(cli, SIGINT);
  EXPECT_EQ(ExitOf(cli), 1) << "a board failed";
  const std::string a_line = dir.File("by-id/usb-QT77-A") + ": written and verified (512 bytes)";
  const std::string b_line = dir.File("by-id/usb-QT77-B") + ": written and verified (512 bytes)";
  EXPECT_EQ(Lines(ReadWholeFile(dir.File("out.txt"))),
            (std::vector<std::string>{a_line, b_line, a_line, "3 boards done, 1 failed"}));
  const std::string err = ReadWholeFile(dir.File("err.txt"));
  EXPECT_NE(err.find(dir.File("by-id/usb-QT77-S") + ": "), std::string::npos) << err;
  EXPECT_EQ(CountOf(Lines(ReadWholeFile(dir.File("trace-a"))), 'K'), 2u)
      << "the board left plugged in is not programmed again";
}

// The bench with one bad board: a folder at its lock's name (any local
// user can make one in the shared lock folder) fails that board with its
// line, the boards plugged in before and after it are served, and the one
// being written when Ctrl-C comes says where it stopped and where its old
// image is. (Before, the bad board's lock aborted the whole bench.)
// Limits: 10 s for each board to get its line, 10 s from Ctrl-C to the
// end, 1 GB of address space for the program.
TEST(CliE2E, TheBenchWithOneBadBoardServesTheOthers) {
  const std::string locks = DefaultLockFolders().front();
  if (access(locks.c_str(), W_OK) != 0) GTEST_SKIP() << locks << " cannot be written here";
  TempDir dir;
  WriteWholeFile(dir.File("new.cfg"), Image(2));
  std::filesystem::create_directories(dir.File("by-id"));
  SimProcess good(QT77_SIM_BIN, {"--save", dir.File("good.bin")}), bad(QT77_SIM_BIN, {}),
      slow(QT77_SIM_BIN, {"--baud", "9600", "--trace", dir.File("trace-slow")});
  ASSERT_FALSE(good.device().empty() || bad.device().empty() || slow.device().empty());
  const std::string bad_lock = locks + "/" + UucpLockName(bad.device());
  std::filesystem::remove_all(bad_lock);
  ASSERT_EQ(mkdir(bad_lock.c_str(), 0755), 0);
  const pid_t cli = StartCli(
      dir, {"download", "new.cfg", "--watch", "--all", "-p", dir.File("by-id") + "/*"}, 1024);
  const auto plug = [&dir](const std::string& device, const std::string& name) {
    std::filesystem::create_symlink(device, dir.File("by-id/" + name));
  };
  const auto err_has = [&dir](const std::string& text) {
    return WaitFor(
        [&] { return ReadWholeFile(dir.File("err.txt")).find(text) != std::string::npos; }, 10000);
  };
  plug(good.device(), "good");
  EXPECT_TRUE(WaitFor([&] { return !ReadWholeFile(dir.File("out.txt")).empty(); }, 10000));
  plug(bad.device(), "bad");
  EXPECT_TRUE(err_has(dir.File("by-id/bad") + ": cannot open"));
  plug(slow.device(), "slow");
  EXPECT_TRUE(WaitFor(
      [&] { return CountOf(Lines(ReadWholeFile(dir.File("trace-slow"))), 'W') >= 50; }, 10000));
  kill(cli, SIGINT);
  int status = -1;
  const bool ended = WaitFor([&] { return waitpid(cli, &status, WNOHANG) == cli; }, 10000);
  if (!ended) kill(cli, SIGKILL);
  rmdir(bad_lock.c_str());
  ASSERT_TRUE(ended) << "the bench hung after Ctrl-C";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(Lines(ReadWholeFile(dir.File("out.txt"))),
            (std::vector<std::string>{dir.File("by-id/good") + ": written and verified (512 bytes)",
                                      "1 boards done, 2 failed"}));
  const std::string err = ReadWholeFile(dir.File("err.txt"));
  EXPECT_NE(err.find(dir.File("by-id/bad") + ": cannot open " + dir.File("by-id/bad") +
                     ": its lock file " + bad_lock + " is a folder"),
            std::string::npos)
      << err;
  const size_t written = CountOf(Lines(ReadWholeFile(dir.File("trace-slow"))), 'W');
  EXPECT_NE(
      err.find(dir.File("by-id/slow") + ": interrupted at address " + std::to_string(written) +
               "; the device may hold a partial image; its old image is in " +
               dir.File("state/qt77-config/backups/")),
      std::string::npos)
      << err;
  EXPECT_EQ(good.Stop(), 0);
  EXPECT_EQ(ReadWholeFile(dir.File("good.bin")), Image(2));
}

TEST(CliE2E, ThreeDevicesAreServedTogether) {
  TempDir dir;
  WriteWholeFile(dir.File("new.cfg"), Image(2));
  std::vector<std::unique_ptr<SimProcess>> sims;
  std::string ports;
  for (int i = 0; i < 3; ++i) {
    // Each simulator saves to its own file, so an image sent to the wrong device or not at all
    // shows up below.
    sims.push_back(std::make_unique<SimProcess>(
        QT77_SIM_BIN, std::vector<std::string>{"--save", dir.File("dev" + std::to_string(i))}));
    ASSERT_FALSE(sims.back()->device().empty());
    ports += " -p " + sims.back()->device();
  }
  const CliRun r = Cli(dir, "download new.cfg --no-backup" + ports);
  EXPECT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> out = Lines(r.out);
  ASSERT_EQ(out.size(), 3u) << r.out;
  for (int i = 0; i < 3; ++i) {
    // The result lines must come in the order of the -p options, whichever device finishes first.
    EXPECT_EQ(out[static_cast<size_t>(i)],
              sims[static_cast<size_t>(i)]->device() + ": written and verified (512 bytes)");
    EXPECT_EQ(sims[static_cast<size_t>(i)]->Stop(), 0);
    EXPECT_EQ(ReadWholeFile(dir.File("dev" + std::to_string(i))), Image(2));
  }
}

}  // namespace
}  // namespace qt77::test
