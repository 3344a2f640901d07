// The device subcommands in-process, on memory files and a fake device: what
// each leaves in the files and on the device, with no temporary folder and no
// pseudo-terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "model/image.h"
#include "support/cli_run.h"
#include "support/fake_serial.h"

namespace qt77 {
namespace {

// Hands the commands the test's one fake device, kept open to inspection
// after the command has closed its port.
class PortOnFake : public SerialPort {
 public:
  using Notes = std::function<std::vector<std::string>()>;
  PortOnFake(test::FakeSerialPort& fake, Notes notes) : fake_(fake), notes_(std::move(notes)) {}
  OpenResult Open(const std::string& device) override { return fake_.Open(device); }
  void Close() override { fake_.Close(); }
  bool Write(std::string_view bytes) override { return fake_.Write(bytes); }
  int Waiting() override { return fake_.Waiting(); }
  int ReadByte() override { return fake_.ReadByte(); }
  WaitResult WaitForByte(int timeout_ms) override { return fake_.WaitForByte(timeout_ms); }
  std::vector<std::string> TakeNotes() override {
    return notes_ ? notes_() : std::vector<std::string>{};
  }

 private:
  test::FakeSerialPort& fake_;
  Notes notes_;
};

std::string AsText(const ImageBytes& image) { return {image.begin(), image.end()}; }

class DeviceCommands : public ::testing::Test {
 protected:
  DeviceCommands() {
    ConfigModel model;
    ResetImage(model);
    EncodeImage(model);
    start_up_ = WorkingBytes(model);
    fake_.image = start_up_;
    fake_.image[kImageSize - 1] ^= 0x5a;  // the device holds something else
  }
  test::CliRun Run(const std::vector<std::string>& args) {
    return test::RunCli(args, files_, clock_, OnePortPerName([this](bool) {
                          ++ports_made_;
                          return std::make_unique<PortOnFake>(fake_, notes_);
                        }));
  }

  test::MemoryFileStore files_;
  test::FakeClock clock_;
  test::FakeSerialPort fake_{clock_};
  ImageBytes start_up_{};
  int ports_made_ = 0;
  PortOnFake::Notes notes_;  // the warnings each port gives after its transfer
};

TEST_F(DeviceCommands, UploadKeepsTheDevicesImageInTheFile) {
  const ImageBytes held = fake_.image;
  const test::CliRun r = Run({"upload", "-p", "/dev/fake", "-o", "got.cfg", "-q"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(files_.files["got.cfg"], AsText(held));
  EXPECT_EQ(ports_made_, 1);
  EXPECT_EQ(fake_.devices_tried, std::vector<std::string>{"/dev/fake"});
  EXPECT_FALSE(fake_.is_open()) << "the command closed the port it was given";
}

TEST_F(DeviceCommands, DownloadBacksUpWritesAndVerifies) {
  const ImageBytes old = fake_.image;
  files_.files["new.cfg"] = AsText(start_up_);
  const test::CliRun r =
      Run({"download", "new.cfg", "-p", "/dev/fake", "--backup", "old.cfg", "-q"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(fake_.image, start_up_);
  EXPECT_EQ(files_.files["old.cfg"], AsText(old));

  fake_.image[7] ^= 1;  // the device no longer holds the file
  const test::CliRun v = Run({"verify", "new.cfg", "-p", "/dev/fake", "-q"});
  EXPECT_EQ(v.code, kExitMismatch) << v.err;
}

// Every port's transfer leaves its record in the history, and with --log
// in that file too; a failed one with its reason.
TEST_F(DeviceCommands, EachTransferIsRecordedInTheHistoryAndTheLog) {
  files_.files["new.cfg"] = AsText(start_up_);
  files_.folders.insert("state");
  const auto run = [this](const std::vector<std::string>& args) {
    return test::RunCli(args, files_, clock_, OnePortPerName([this](bool) {
                          return std::make_unique<PortOnFake>(fake_, notes_);
                        }),
                        {}, {}, "state/history.jsonl");
  };
  EXPECT_EQ(
      run({"download", "new.cfg", "-p", "/dev/fake", "--no-backup", "--log", "b.log", "-q"}).code,
      kExitOk);
  fake_.image[kSerialSettings] ^= 1;
  EXPECT_EQ(run({"download", "new.cfg", "-p", "/dev/fake", "--dry-run"}).code, 1);
  fake_.open_failures = -1;
  EXPECT_EQ(run({"verify", "new.cfg", "-p", "/dev/fake", "-q"}).code, kExitDevice);
  EXPECT_EQ(run({"test", "-p", "/dev/fake", "--plain", "--log", "t.log"}).code, kExitDevice);
  const std::string history = files_.files["state/history.jsonl"];
  const size_t first_end = history.find('\n');
  ASSERT_NE(first_end, std::string::npos);
  const std::string first = history.substr(0, first_end + 1);
  EXPECT_NE(first.find("\"kind\":\"download\",\"port\":\"/dev/fake\""), std::string::npos);
  EXPECT_NE(first.find("\"file\":\"new.cfg\""), std::string::npos) << first;
  EXPECT_EQ(files_.files["b.log"], first) << "the log has the same line";
  EXPECT_NE(history.find("\"kind\":\"verify\""), std::string::npos) << history;
  EXPECT_NE(history.find("\"result\":\"failed\""), std::string::npos) << history;
  EXPECT_NE(history.find("\"kind\":\"dry-run\""), std::string::npos) << history;
  EXPECT_NE(history.find("\"changed\":1,\"verified\":false,\"result\":\"ok\""), std::string::npos)
      << "a dry run that finds a byte to change went as it should: " << history;
  // test's upload goes to its log too.
  EXPECT_NE(files_.files["t.log"].find("\"kind\":\"upload\""), std::string::npos);
  EXPECT_NE(history.rfind(files_.files["t.log"]), std::string::npos);
  const test::CliRun same = run({"verify", "new.cfg", "-p", "/dev/fake", "--log", "new.cfg"});
  EXPECT_EQ(same.code, kExitUsage) << "the log would grow into the configuration";
}

// A download writes only the addresses that differ, --all writes them all,
// and --force (a port another program holds) changes nothing of that.
TEST_F(DeviceCommands, AllWritesEveryAddressAndForceOnlyOpens) {
  files_.files["new.cfg"] = AsText(start_up_);
  struct Case {
    const char* option;
    size_t written;
  };
  for (const Case& c : {Case{"--force", 1}, Case{"--all", kImageSize}}) {
    fake_.image = start_up_;
    fake_.image[9] ^= 1;
    fake_.commands.clear();
    const test::CliRun r = Run({"download", "new.cfg", "-p", "/dev/fake", "-q", c.option});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    const size_t writes =
        std::count_if(fake_.commands.begin(), fake_.commands.end(),
                      [](const test::SentCommand& s) { return s.letter() == 'W'; });
    EXPECT_EQ(writes, c.written) << c.option;
    EXPECT_EQ(fake_.image, start_up_) << c.option;
  }
}

// A network name that is not well formed is a usage error naming it, said
// before any port is made; the wiring test and the full-screen program's
// --com1 refuse it the same way.
TEST_F(DeviceCommands, AMalformedNetworkNameIsAUsageErrorBeforeAnyPortOpens) {
  files_.files["new.cfg"] = AsText(start_up_);
  const std::string bad = "tcp://127.0.0.1:106537";
  const std::string said = bad + ": its port number 106537 is not 1 to 65535";
  const std::vector<std::vector<std::string>> commands = {
      {"upload", "-p", "/dev/fake", "-p", bad, "-o", "."},
      {"download", "new.cfg", "-p", bad},
      {"verify", "new.cfg", "-p", bad},
      {"test", "new.cfg", "-p", bad, "--plain"},
      {"--com1", bad}};
  for (const std::vector<std::string>& args : commands) {
    const test::CliRun r = Run(args);
    EXPECT_EQ(r.code, kExitUsage) << args[0];
    EXPECT_NE(r.err.find(said), std::string::npos) << args[0] << ": " << r.err;
  }
  EXPECT_EQ(ports_made_, 0);
}

// A port name that is no text, C0 and C1 controls in it, is shown escaped
// by every device command, the wiring test among them, and written with
// \u escapes in their JSON; each failure with --json is one object.
TEST_F(DeviceCommands, OutsideNamesAreShownAsTextInEveryForm) {
  fake_.open_failures = -1;
  fake_.open_errno = ENOENT;
  const std::string name = "/dev/x\x1b]0;pwn\x07\xc2\x9b\xc2\x9d";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"upload", "-p", name, "-o", "up.cfg", "--json"},
                                             {"test", "-p", name, "--plain", "--json"}}) {
    const test::CliRun r = Run(args);
    EXPECT_EQ(r.code, kExitDevice) << args[0];
    // upload --json says it in its JSON only.
    if (args[0] == "test") {
      EXPECT_NE(r.err.find("/dev/x\\x1b]0;pwn\\x07\\xc2\\x9b\\xc2\\x9d: cannot open"),
                std::string::npos)
          << r.err;
    }
    for (const char* raw : {"\x1b", "\x07", "\xc2\x9b", "\xc2\x9d"}) {
      EXPECT_EQ(r.err.find(raw), std::string::npos) << args[0];
      EXPECT_EQ(r.out.find(raw), std::string::npos) << args[0];
    }
    EXPECT_NE(r.out.find("\\u001b]0;pwn\\u0007\\u009b\\u009d"), std::string::npos) << r.out;
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << args[0] << ": " << r.out;
    EXPECT_EQ(j.value("reason", ""), "no-device") << args[0];
  }
}

// An exception out of one port's transfer (here its device's script
// throws at W 5) ends that port's job with its line and reason; the other
// port's transfer goes on to its end.
TEST_F(DeviceCommands, AnErrorOnOnePortEndsThatPortAlone) {
  test::FakeClock own_clock;
  test::FakeSerialPort throwing(own_clock);
  throwing.respond = [](const test::SentCommand& c) -> std::optional<test::Reply> {
    if (c.letter() == 'W' && c.address() == 5) throw std::runtime_error("out of luck");
    return std::nullopt;
  };
  const SerialPortMaker ports = [&](const std::vector<std::string>& names, bool) {
    std::vector<std::unique_ptr<SerialPort>> made;
    for (const std::string& name : names) {
      test::FakeSerialPort& fake = name == "/dev/bad" ? throwing : fake_;
      made.push_back(std::make_unique<PortOnFake>(fake, PortOnFake::Notes{}));
    }
    return made;
  };
  files_.files["new.cfg"] = AsText(start_up_);
  const test::CliRun r = test::RunCli({"download", "new.cfg", "--all", "--no-backup", "-p",
                                       "/dev/good", "-p", "/dev/bad", "--json"},
                                      files_, clock_, ports);
  EXPECT_EQ(r.code, kExitDevice) << r.err;
  const size_t end = r.out.find('\n');
  ASSERT_NE(end, std::string::npos) << r.out;
  const std::vector<std::string> lines = {r.out.substr(0, end), r.out.substr(end + 1)};
  const nlohmann::json good = nlohmann::json::parse(lines[0]),
                       bad = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(good.value("status", ""), "ok") << lines[0];
  EXPECT_EQ(bad.value("reason", ""), "unexpected-error") << lines[1];
  EXPECT_EQ(
      bad.value("message", ""),
      "the transfer ended on an error of the program's own after W at address 4: out of luck; "
      "the device may hold a partial image");
  EXPECT_EQ(fake_.image, start_up_) << "the other port's device was written";
  EXPECT_FALSE(throwing.is_open()) << "the port that failed is closed";
}

TEST_F(DeviceCommands, AFailedBackupSaveWritesNothing) {
  files_.files["new.cfg"] = AsText(start_up_);
  files_.folders.insert("old.cfg");
  const ImageBytes old = fake_.image;
  const test::CliRun r =
      Run({"download", "new.cfg", "-p", "/dev/fake", "--backup", "old.cfg", "-q"});
  EXPECT_EQ(r.code, kExitFile) << r.err;
  EXPECT_NE(r.err.find("old.cfg"), std::string::npos) << r.err;
  EXPECT_EQ(fake_.image, old) << "the device is not written without its backup";
}

// "-" downloads the configuration standard input holds, in either form,
// and verifies against it; a text that is no configuration sends nothing.
TEST_F(DeviceCommands, StandardInputHoldsTheFileInEitherForm) {
  files_.files["new.cfg"] = AsText(start_up_);
  ASSERT_EQ(Run({"export", "new.cfg", "-o", "new.json"}).code, kExitOk);
  files_.standard_input = files_.files["new.json"];
  const test::CliRun r = Run({"download", "-", "-p", "/dev/fake", "--no-backup", "-q"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(fake_.image, start_up_);
  files_.standard_input = AsText(start_up_);
  EXPECT_EQ(Run({"verify", "-", "-p", "/dev/fake", "-q"}).code, kExitOk);
  fake_.commands.clear();
  files_.standard_input = "{\"format\": \"qt77-config\"}";
  const test::CliRun bad = Run({"download", "-", "-p", "/dev/fake"});
  EXPECT_EQ(bad.code, kExitFile);
  EXPECT_NE(bad.err.find("qt77-config: standard input: "), std::string::npos) << bad.err;
  EXPECT_TRUE(fake_.commands.empty());
}

// A JSON file with an input on the matrix row's pin is downloaded as it
// stands, with the warning import gives.
TEST_F(DeviceCommands, ADownloadSaysTheWarningsOfItsFile) {
  ConfigModel m;
  ResetImage(m);
  m.working[kRowCount] = m.working[kColumnCount] = 1;         // row on A, column on B
  m.working[kPinAssignment + 2] = m.working[kPinAssignment];  // input 0 on A too
  EncodeImage(m);
  files_.files["shared.cfg"] = AsText(WorkingBytes(m));
  ASSERT_EQ(Run({"export", "shared.cfg", "-o", "shared.json"}).code, kExitOk);
  const test::CliRun r = Run({"download", "shared.json", "-p", "/dev/fake", "--no-backup"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(fake_.image, WorkingBytes(m));
  EXPECT_NE(r.err.find("qt77-config: warning: shared.json: layout.inputs[0]: pin A is also the "
                       "matrix's ROW 00: the device cannot tell INP 00 and that row apart\n"),
            std::string::npos)
      << r.err;
}

// --trace writes the exchange to the file it names, before any port opens
// refuses a file it cannot make, and never names a file the command reads.
TEST_F(DeviceCommands, TraceWritesTheExchangeToItsFile) {
  files_.files["new.cfg"] = AsText(start_up_);
  const test::CliRun r = Run({"verify", "new.cfg", "-p", "/dev/fake", "--trace", "line.txt", "-q"});
  EXPECT_EQ(r.code, kExitMismatch) << r.err;
  const std::string& trace = files_.files["line.txt"];
  EXPECT_EQ(trace.substr(0, trace.find('\n')), "0.000 # open /dev/fake");
  EXPECT_NE(trace.find(" # verifying\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" > R 01 FF\n"), std::string::npos);

  files_.unwritable_logs.insert("locked.txt");
  fake_.commands.clear();
  const test::CliRun refused =
      Run({"verify", "new.cfg", "-p", "/dev/fake", "--trace", "locked.txt"});
  EXPECT_EQ(refused.code, kExitFile);
  EXPECT_EQ(refused.err, "qt77-config: cannot write the trace locked.txt: Permission denied\n");
  EXPECT_TRUE(fake_.commands.empty());
  const test::CliRun input = Run({"download", "new.cfg", "-p", "/dev/fake", "--trace", "new.cfg"});
  EXPECT_EQ(input.code, kExitUsage);
  EXPECT_EQ(input.err, "qt77-config: --trace names new.cfg, the file being read\n");
  const test::CliRun wiring =
      Run({"test", "new.cfg", "-p", "/dev/fake", "--plain", "--trace", "new.cfg"});
  EXPECT_EQ(wiring.code, kExitUsage);
  EXPECT_EQ(wiring.err, input.err);
  EXPECT_EQ(files_.files["new.cfg"], AsText(start_up_));
}

// The names the command line's checks compare are the file store's to
// answer: a folder for several ports' uploads, one file under two names.
TEST_F(DeviceCommands, TheFileStoreAnswersWhetherNamesAreFoldersOrOneFile) {
  files_.files["new.cfg"] = AsText(start_up_);
  files_.folders.insert("up");
  const struct {
    std::vector<std::string> args;
    const char* err;  // the usage complaint, or nullptr for none
  } cases[] = {
      {{"upload", "-p", "/dev/fake", "-p", "/dev/ttyS9", "-o", "down"},
       "qt77-config: with several ports, -o names a folder\n"},
      {{"upload", "-p", "/dev/fake", "-p", "fake", "-o", "up"},
       "qt77-config: /dev/fake and fake would both be saved as up/fake.cfg\n"},
      {{"download", "new.cfg", "-p", "/dev/fake", "--backup", "./new.cfg"},
       "qt77-config: --backup names ./new.cfg, the file being downloaded\n"},
      {{"verify", "new.cfg", "-p", "/dev/fake", "--log", "up/../new.cfg"},
       "qt77-config: --log names up/../new.cfg, the command's configuration file\n"},
      {{"upload", "-p", "/dev/fake", "-p", "/dev/ttyS9", "-o", "up", "-q"}, nullptr},
  };
  // Ports of their own, each refusing to open: two ports' transfers run at
  // once, and the checks come before any port opens.
  const SerialPortMaker refusing = OnePortPerName([this](bool) {
    auto port = std::make_unique<test::FakeSerialPort>(clock_);
    port->open_failures = -1;
    return port;
  });
  for (const auto& c : cases) {
    const test::CliRun r = test::RunCli(c.args, files_, clock_, refusing);
    if (c.err != nullptr) {
      EXPECT_EQ(r.code, kExitUsage) << c.args.back();
      EXPECT_EQ(r.err, c.err);
    } else {
      EXPECT_EQ(r.code, kExitDevice) << "past the checks: " << r.err;
    }
  }
}

// --retries sends a step whose reply was dropped again; the summary says
// how many, and so does --json. Above 10 is a usage error.
TEST_F(DeviceCommands, RetriesSendADroppedStepAgain) {
  files_.files["new.cfg"] = AsText(fake_.image);
  bool dropped = false;
  fake_.respond = [&dropped](const test::SentCommand& c) -> std::optional<test::Reply> {
    if (c.letter() != 'R' || c.address() != 42 || std::exchange(dropped, true)) return std::nullopt;
    return test::Reply{};
  };
  const test::CliRun r = Run({"verify", "new.cfg", "-p", "/dev/fake", "--retries", "2", "--json"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.out.find("\"retries\":1,"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "/dev/fake: 1 command sent again after no reply in time\n");
  dropped = false;
  EXPECT_EQ(Run({"verify", "new.cfg", "-p", "/dev/fake", "-q"}).code, kExitDevice)
      << "no retries unless asked";
  const test::CliRun many = Run({"verify", "new.cfg", "-p", "/dev/fake", "--retries", "11"});
  EXPECT_EQ(many.code, kExitUsage);
  EXPECT_NE(many.err.find("takes a whole number from 0 to 10"), std::string::npos) << many.err;
}

// A verify that differs names the places as diff does, from the device to
// the file, beside the addresses, in text and in --json; a download's
// read-back that differs does the same. A device image that describes no
// matrix has no places to name.
TEST_F(DeviceCommands, AMismatchNamesThePlaces) {
  files_.files["new.cfg"] = AsText(start_up_);
  fake_.image = start_up_;
  fake_.image[kSerialSettings] ^= 1;  // another baud rate
  const test::CliRun text = Run({"verify", "new.cfg", "-p", "/dev/fake"});
  EXPECT_EQ(text.code, kExitMismatch);
  const std::string place = "options baud rate setting: 4800 -> 9600";
  EXPECT_NE(text.err.find("\n/dev/fake:   " + place + "\n"), std::string::npos) << text.err;
  const test::CliRun json = Run({"verify", "new.cfg", "-p", "/dev/fake", "--json"});
  EXPECT_NE(json.out.find(
                R"("changes":[{"place":"options baud rate setting","from":"4800","to":"9600"}])"),
            std::string::npos)
      << json.out;

  // A device that keeps the old baud rate whatever is written.
  fake_.respond = [](const test::SentCommand& c) -> std::optional<test::Reply> {
    if (c.letter() == 'W' && c.address() == kSerialSettings) return test::Reply{{1, 'W'}};
    return std::nullopt;
  };
  fake_.image[0] ^= 1;
  const test::CliRun download = Run({"download", "new.cfg", "-p", "/dev/fake", "--no-backup"});
  EXPECT_EQ(download.code, kExitMismatch);
  EXPECT_NE(download.err.find("/dev/fake:   " + place + "\n"), std::string::npos) << download.err;

  fake_.respond = {};
  fake_.image[kRowCount] = 24;
  const test::CliRun refused = Run({"verify", "new.cfg", "-p", "/dev/fake", "--json"});
  EXPECT_NE(refused.out.find(R"("changes":null)"), std::string::npos) << refused.out;
  EXPECT_NE(Run({"verify", "new.cfg", "-p", "/dev/fake"})
                .err.find("/dev/fake:   the device's image describes no matrix: its places have "
                          "no names\n"),
            std::string::npos);
}

// download --dry-run reads the device and says what would change, the
// places as diff names them and the bytes; the device sees no K, W or S.
// Exit 0 when nothing would change, 1 when something would.
TEST_F(DeviceCommands, ADryRunSendsNoKAndSaysWhatWouldChange) {
  files_.files["new.cfg"] = AsText(start_up_);
  fake_.image = start_up_;
  fake_.image[kSerialSettings] ^= 1;
  const ImageBytes held = fake_.image;
  const auto written = [this] {
    return std::count_if(fake_.commands.begin(), fake_.commands.end(), [](const auto& c) {
      return c.letter() == 'K' || c.letter() == 'W' || c.letter() == 'S';
    });
  };
  const test::CliRun text = Run({"download", "new.cfg", "-p", "/dev/fake", "--dry-run"});
  EXPECT_EQ(text.code, 1) << text.err;
  EXPECT_EQ(text.out,
            "/dev/fake: would change 1 byte at 505\n"
            "/dev/fake:   options baud rate setting: 4800 -> 9600\n");
  EXPECT_EQ(text.err, "");
  const test::CliRun json = Run({"download", "new.cfg", "-p", "/dev/fake", "--dry-run", "--json"});
  EXPECT_EQ(json.code, 1);
  EXPECT_NE(json.out.find(R"("dry_run":true,"status":"different","reason":null,"bytes":1,)"
                          R"("changes":[{"place":"options baud rate setting","from":"4800",)"
                          R"("to":"9600"}])"),
            std::string::npos)
      << json.out;
  EXPECT_EQ(fake_.image, held);
  EXPECT_EQ(written(), 0);

  fake_.image = start_up_;
  const test::CliRun same = Run({"download", "new.cfg", "-p", "/dev/fake", "--dry-run"});
  EXPECT_EQ(same.code, kExitOk) << same.err;
  EXPECT_EQ(same.out, "/dev/fake: would change nothing (already holds this image)\n");
  EXPECT_EQ(written(), 0);
  const test::CliRun bench =
      Run({"download", "new.cfg", "-p", "/dev/fake", "--dry-run", "--watch"});
  EXPECT_EQ(bench.code, kExitUsage);
  EXPECT_EQ(bench.err, "qt77-config: --dry-run reads each board once: not with --watch\n");
}

// The port's warnings (a slow USB adapter) reach stderr beside every form of
// the summary, the production bench's too, unless --quiet. The bench's one
// board is /dev/null, a device file that is there and opens, and Ctrl-C
// comes once it is done.
TEST_F(DeviceCommands, ThePortsWarningsAreSaidUnlessQuiet) {
  files_.files["new.cfg"] = AsText(start_up_);
  const std::string note = "/dev/null: the adapter holds received bytes for 16 ms";
  const struct {
    std::vector<std::string> options;
    bool watch;
    bool said;
  } cases[] = {{{}, false, true},
               {{"--watch"}, true, true},
               {{"--watch", "--json"}, true, true},
               {{"--watch", "-q"}, true, false}};
  for (const auto& c : cases) {
    notes_ = [&] {
      if (c.watch) raise(SIGINT);
      return std::vector<std::string>{note};
    };
    std::vector<std::string> args = {"download", "new.cfg", "--no-backup", "-p", "/dev/null"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    const test::CliRun r = Run(args);
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_EQ(r.err.find(note + "\n") != std::string::npos, c.said) << r.err;
  }
}

// A port picked by serial number that -p or another --serial also names is
// one device named twice: a usage error, before any port opens (each port
// here would refuse to open, on a fake device of its own). /dev/./null is
// another name of /dev/null.
TEST_F(DeviceCommands, APortNamedAgainByItsSerialNumberIsRefused) {
  files_.files["new.cfg"] = AsText(start_up_);
  const SerialPortMaker refusing = OnePortPerName([this](bool) {
    auto port = std::make_unique<test::FakeSerialPort>(clock_);
    port->open_failures = -1;
    return port;
  });
  const std::map<std::string, std::string> adapters = {{"A10K3T9Q", "/dev/fake"},
                                                       {"NULL0", "/dev/null"}};
  const SerialNumberLookup lookup = [&adapters](const std::vector<std::string>& serials) {
    SerialNumberPorts found;
    for (const std::string& serial : serials) found.ports.push_back(adapters.at(serial));
    return found;
  };
  const struct {
    std::vector<std::string> names;
    const char* said;
  } cases[] = {
      {{"-p", "/dev/fake", "--serial", "A10K3T9Q"}, "/dev/fake and /dev/fake are the same device"},
      {{"-p", "/dev/./null", "--serial", "NULL0"}, "/dev/./null and /dev/null are the same device"},
      {{"--serial", "A10K3T9Q", "--serial", "A10K3T9Q"},
       "/dev/fake and /dev/fake are the same device"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"verify", "new.cfg"};
    args.insert(args.end(), c.names.begin(), c.names.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    const test::CliRun r = test::RunCli(args, files_, clock_, refusing, lookup);
    EXPECT_EQ(r.code, kExitUsage) << r.err;
    EXPECT_EQ(r.err, std::string("qt77-config: ") + c.said + "\n");
  }
}

// -p auto takes the one USB serial adapter present, also from the
// settings file's port; with none or several it is a usage error, before
// any port opens, that lists what is there.
TEST_F(DeviceCommands, AutoPicksTheOneUsbAdapter) {
  files_.files["new.cfg"] = AsText(start_up_);
  const SerialDeviceInfo uart{"/dev/ttyS0", "serial8250", "", "", "", "", true, 0, ""};
  const SerialDeviceInfo ftdi{
      "/dev/fake", "ftdi_sio", "0403:6001", "FT232R USB UART", "A10K3T9Q", "", true, 0, ""};
  const SerialDeviceInfo acm{"/dev/ttyACM0", "cdc_acm", "2341:0043", "", "", "", true, 0, ""};
  const struct {
    std::vector<SerialDeviceInfo> present;
    int code;
    std::string err;
  } cases[] = {
      {{uart, ftdi}, kExitOk, ""},
      {{uart},
       kExitUsage,
       "-p auto: no USB serial adapter is present (serial devices present: /dev/ttyS0)"},
      {{}, kExitUsage, "-p auto: no USB serial adapter is present (nor any other serial device)"},
      {{ftdi, uart, acm},
       kExitUsage,
       "-p auto: 2 USB serial adapters are present, name one with -p: /dev/fake (0403:6001 "
       "FT232R USB UART A10K3T9Q), /dev/ttyACM0 (2341:0043)"},
  };
  const SerialPortMaker port =
      OnePortPerName([this](bool) { return std::make_unique<PortOnFake>(fake_, notes_); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const SerialDeviceLister present = [&c] { return c.present; };
    fake_.devices_tried.clear();
    const test::CliRun r =
        test::RunCli({"verify", "new.cfg", "-p", "auto", "-q"}, files_, clock_, port, {}, present);
    EXPECT_EQ(r.code, c.code == kExitOk ? kExitMismatch : c.code) << r.err;
    if (c.code == kExitOk) {
      EXPECT_EQ(fake_.devices_tried, std::vector<std::string>{"/dev/fake"});
    } else {
      EXPECT_EQ(r.err, "qt77-config: " + c.err + "\n");
      EXPECT_TRUE(fake_.devices_tried.empty());
    }
  }
  // The same device named again by -p is refused as named twice.
  const SerialDeviceLister one = [&ftdi] { return std::vector<SerialDeviceInfo>{ftdi}; };
  const test::CliRun twice = test::RunCli({"verify", "new.cfg", "-p", "auto", "-p", "/dev/fake"},
                                          files_, clock_, port, {}, one);
  EXPECT_EQ(twice.code, kExitUsage);
  EXPECT_EQ(twice.err, "qt77-config: /dev/fake and /dev/fake are the same device\n");
}

}  // namespace
}  // namespace qt77
