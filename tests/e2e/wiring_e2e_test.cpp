// The wiring test through the real program: RS-232 codes that the simulator
// puts on the line and keys typed into the terminal light their cells on the
// page; the line mode's arrivals, summary, JSON and exit status, also when
// Ctrl-C ends it; the configuration uploaded when no file is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/local_server.h"
#include "support/pty_app.h"
#include "support/sim_process.h"

namespace qt77::test {
namespace {

constexpr int kTimeout = 10000;
const std::string kRs232Keypad = QT77_SOURCE_DIR "/examples/keypad-rs232.json";
const std::string kPcKeypad = QT77_SOURCE_DIR "/examples/keypad.cfg";

// The crossing of matrix row r and column c on the page, and input k.
ScreenCell CrossingCell(const PtyApp& app, int r, int c) { return app.Cell(11 + r, 14 + 8 * c); }
ScreenCell InputCell(const PtyApp& app, int k) { return app.Cell(19 + k / 4, 14 + 19 * (k % 4)); }

constexpr int kGreenBackground = 2, kBrownBackground = 6, kBlackBackground = 0;

// The simulator pressing: 0x38 (ROW 02 x COL 01) and its release, 0x70
// (INP 00), 0x0D (ROW 03 x COL 03 and INP 01 alike) and, with `stray`, 0x51
// (nobody's).
std::vector<std::string> Presses(int from_ms, bool stray = true) {
  std::vector<std::string> options;
  int at = from_ms;
  for (const char* hex : {"38", "F038", "70", "0D", "51"}) {
    if (!stray && std::string(hex) == "51") continue;
    options.push_back("--emit");
    options.push_back(std::string(hex) + "@" + std::to_string(at));
    at += 100;
  }
  return options;
}

// Presses(from_ms, stray), then the rest of the keypad, so that every
// position is seen: 19 arrivals (18 without the stray code).
std::vector<std::string> EveryCode(int from_ms, bool stray = true) {
  std::vector<std::string> options = Presses(from_ms, stray);
  for (const char* hex :
       {"31", "32", "33", "08", "34", "35", "36", "7F", "37", "39", "1B", "2D", "30", "3D"}) {
    options.push_back("--emit");
    options.push_back(std::string(hex) + "@" + std::to_string(from_ms + 700));
  }
  return options;
}

TEST(WiringE2E, Rs232CodesFromTheLineLightTheirCells) {
  SimProcess sim(QT77_SIM_BIN, Presses(1500));
  ASSERT_FALSE(sim.device().empty());
  TempDir dir;
  PtyApp app({QT77_CONFIG_BIN, "test", kRs232Keypad, "-p", sim.device()}, InFolder(dir.path()));
  ASSERT_TRUE(app.WaitForTextAnywhere("WIRING TEST")) << app.Dump();
  EXPECT_NE(app.Row(2).find("RS-232 codes from " + sim.device() + " at 9600 baud"),
            std::string::npos);
  EXPECT_TRUE(app.WaitForText(5, "q or Esc ends, r clears the marks")) << app.Dump();
  ASSERT_TRUE(
      app.WaitForText(23, "LAST: 0x51: unexpected, not sent by this configuration", kTimeout))
      << app.Dump();
  EXPECT_EQ(CrossingCell(app, 2, 1).bg, kGreenBackground) << app.Dump();
  EXPECT_EQ(InputCell(app, 0).bg, kGreenBackground) << app.Dump();
  EXPECT_EQ(CrossingCell(app, 3, 3).bg, kBrownBackground) << app.Dump();
  EXPECT_EQ(InputCell(app, 1).bg, kBrownBackground) << app.Dump();
  EXPECT_EQ(CrossingCell(app, 0, 0).bg, kBlackBackground) << app.Dump();
  EXPECT_NE(app.Row(3).find("CROSSINGS  2/16"), std::string::npos) << app.Dump();
  EXPECT_NE(app.Row(5).find("UNEXPECTED    1"), std::string::npos) << app.Dump();
  app.Key("r");
  EXPECT_EQ(CrossingCell(app, 2, 1).bg, kBlackBackground) << app.Dump();
  EXPECT_NE(app.Row(3).find("CROSSINGS  0/16"), std::string::npos) << app.Dump();
  app.Write("q");
  EXPECT_EQ(app.WaitExit(kTimeout), 1);
  EXPECT_TRUE(app.WaitForTextAnywhere("0 of 16 crossings and 0 of 2 inputs seen; not seen: ROW 00"))
      << app.Dump();
}

TEST(WiringE2E, KeysTypedIntoTheTerminalLightTheirCells) {
  TempDir dir;
  PtyApp app({QT77_CONFIG_BIN, "test", kPcKeypad}, InFolder(dir.path()));
  ASSERT_TRUE(app.WaitForTextAnywhere("WIRING TEST")) << app.Dump();
  // The keypad sends Esc itself, so F10 and F9 end and clear.
  EXPECT_TRUE(app.WaitForText(5, "F10 ends, F9 clears: the panel itself sends q, r or Esc"))
      << app.Dump();
  EXPECT_NE(app.Row(2).find("PC keys as this terminal reads them"), std::string::npos);
  app.Key("5");
  EXPECT_NE(app.Row(23).find("LAST: ROW 01 x COL 01 (pins B, F): 5"), std::string::npos)
      << app.Dump();
  EXPECT_EQ(CrossingCell(app, 1, 1).bg, kGreenBackground) << app.Dump();
  app.Key("ok\r");
  ASSERT_TRUE(app.WaitForText(23, "LAST: INP 01 (pin J): o k ENTER")) << app.Dump();
  EXPECT_EQ(InputCell(app, 1).bg, kGreenBackground) << app.Dump();
  EXPECT_EQ(CrossingCell(app, 3, 3).bg, kBlackBackground) << app.Dump();
  app.Key("q");
  EXPECT_NE(app.Row(23).find("LAST: q: unexpected"), std::string::npos) << app.Dump();
  app.Key("\033");
  ASSERT_TRUE(app.WaitForText(23, "LAST: ROW 02 x COL 03 (pins C, H): ESC")) << app.Dump();
  app.Write("\033[21~");  // F10
  EXPECT_EQ(app.WaitExit(kTimeout), 1);
  EXPECT_TRUE(app.WaitForTextAnywhere("2 of 16 crossings and 1 of 2 inputs seen")) << app.Dump();
  EXPECT_TRUE(app.WaitForTextAnywhere("unexpected: q (once)")) << app.Dump();
}

// Runs `command` in a shell in the terminal, its standard output into `out`.
std::vector<std::string> Shell(const std::string& command, const std::string& out) {
  return {"/bin/sh", "-c", "exec " + command + " > " + out};
}

TEST(WiringE2E, LineModePrintsEachArrivalThenTheSummary) {
  SimProcess sim(QT77_SIM_BIN, EveryCode(300));
  ASSERT_FALSE(sim.device().empty());
  TempDir dir;
  const std::string out = dir.File("out.txt");
  PtyApp app(Shell(std::string(QT77_CONFIG_BIN) + " test " + kRs232Keypad + " -p " + sim.device() +
                       " --plain --json --trace line.txt",
                   out),
             InFolder(dir.path()));
  ASSERT_TRUE(app.WaitUntil([&] { return Lines(ReadWholeFile(out)).size() >= 19; }, kTimeout))
      << ReadWholeFile(out);
  app.Write("q");
  // Every position was seen, but 0x51 came too: a wiring fault.
  EXPECT_EQ(app.WaitExit(kTimeout), 1) << ReadWholeFile(out);
  const std::vector<std::string> lines = Lines(ReadWholeFile(out));
  ASSERT_EQ(lines.size(), 20u) << ReadWholeFile(out);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{
                "ROW 02 x COL 01 (pins C, F): 0x38",
                "ROW 02 x COL 01 (pins C, F): 0x38 released",
                "INP 00 (pin I): 0x70",
                "0x0D: ROW 03 x COL 03 (pins D, H) or INP 01 (pin J), cannot tell which",
                "0x51: unexpected, not sent by this configuration",
            }));
  for (const char* part :
       {R"("crossings":{"seen":16,"total":16})", R"("complete":true)",
        R"("unexpected":[{"count":1,"releases":0,"what":"0x51"}])", R"("passed":false)"})
    EXPECT_NE(lines.back().find(part), std::string::npos) << part << " in " << lines.back();
  // The trace holds the codes as they arrived.
  const std::string trace = ReadWholeFile(dir.File("line.txt"));
  EXPECT_EQ(trace.rfind("0.", 0), 0u) << trace;
  EXPECT_NE(trace.find(" # open " + sim.device() + "\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" ! arrived: 1 byte 0x38\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" # closed\n"), std::string::npos) << trace;
}

// Ctrl-C at the terminal ends the line mode with the summary, and the exit
// status tells whether everything was seen and nothing else came. In RS-232 mode the codes come
// from the line, so standard input ending (here at once) does not end it.
TEST(WiringE2E, CtrlCEndsTheLineModeWithTheSummary) {
  struct Case {
    bool rs232;
    std::vector<std::string> sim_options;
    std::string typed;  // into the terminal
    std::string first;  // the first arrival
    size_t arrivals;
    std::string summary;  // how the last line starts
    int status;
  };
  const std::vector<Case> cases = {
      {false,
       {},
       "5",
       "ROW 01 x COL 01 (pins B, F): 5",
       1,
       "1 of 16 crossings and 0 of 2 inputs seen; not seen: ROW 00 x COL 00,",
       1},
      {true, EveryCode(1500), "", "ROW 02 x COL 01 (pins C, F): 0x38", 19,
       "16 of 16 crossings and 2 of 2 inputs seen; unexpected: 0x51 (once)", 1},
      {true, EveryCode(1500, false), "", "ROW 02 x COL 01 (pins C, F): 0x38", 18,
       "16 of 16 crossings and 2 of 2 inputs seen; cannot tell apart:", 0},
  };
  for (const Case& c : cases) {
    SimProcess sim(QT77_SIM_BIN, c.sim_options);
    ASSERT_FALSE(sim.device().empty());
    TempDir dir;
    const std::string out = dir.File("out.txt");
    const std::string command =
        std::string(QT77_CONFIG_BIN) + " test " +
        (c.rs232 ? kRs232Keypad + " -p " + sim.device() + " --plain < /dev/null"
                 : kPcKeypad + " --plain");
    PtyApp app(Shell(command, out), InFolder(dir.path()));
    app.Write(c.typed);
    ASSERT_TRUE(
        app.WaitUntil([&] { return Lines(ReadWholeFile(out)).size() >= c.arrivals; }, kTimeout))
        << command << "\n"
        << ReadWholeFile(out) << app.Dump();
    EXPECT_TRUE(app.Running()) << command;
    app.Write("\003");  // Ctrl-C: the terminal sends SIGINT
    EXPECT_EQ(app.WaitExit(kTimeout), c.status) << command << "\n" << ReadWholeFile(out);
    const std::vector<std::string> lines = Lines(ReadWholeFile(out));
    ASSERT_EQ(lines.size(), c.arrivals + 1) << command << "\n" << ReadWholeFile(out);
    EXPECT_EQ(lines.front(), c.first);
    EXPECT_EQ(lines.back().substr(0, c.summary.size()), c.summary) << lines.back();
  }
}

// A network port whose server floods the line: the page and the line mode
// end at once with the flood named (or on q and Ctrl-C, which a flood does
// not keep from being seen); before, the page froze for half a minute.
// Limits: 10 s each; the memory of one program run.
TEST(WiringE2E, AFloodingNetworkPortEndsTheTestAtOnce) {
  for (const bool plain : {false, true}) {
    LocalServer server([](int client) {
      const std::string block(4096, '\x38');
      while (SendAll(client, block)) {
      }
    });
    TempDir dir;
    const std::string out = dir.File("out.txt");
    const std::string port = "tcp://127.0.0.1:" + std::to_string(server.port());
    const std::string command =
        std::string(QT77_CONFIG_BIN) + " test " + kRs232Keypad + " -p " + port + " --plain";
    PtyApp app(plain ? Shell(command + " < /dev/null", out)
                     : std::vector<std::string>{QT77_CONFIG_BIN, "test", kRs232Keypad, "-p", port},
               InFolder(dir.path()));
    // Once the flood is under way: the first arrival line, or the page.
    app.WaitUntil(
        [&] {
          return !app.Running() || (plain ? !ReadWholeFile(out).empty()
                                          : app.Dump().find("WIRING TEST") != std::string::npos);
        },
        kTimeout);
    app.Write(plain ? "\003" : "q");
    EXPECT_NE(app.WaitExit(kTimeout), -1) << command << app.Dump();
    const std::string said = ReadWholeFile(out) + app.Dump();
    EXPECT_TRUE(said.find("the server floods the line") != std::string::npos ||
                said.find("crossings and") != std::string::npos)
        << command << said;
  }
}

TEST(WiringE2E, WithoutAFileTheConfigurationIsUploadedFirst) {
  SimProcess sim(QT77_SIM_BIN, {"--load", kPcKeypad});
  ASSERT_FALSE(sim.device().empty());
  TempDir dir;
  const std::string out = dir.File("out.txt");
  PtyApp app(Shell("printf '5Q' | " + std::string(QT77_CONFIG_BIN) + " test -p " + sim.device() +
                       " --plain",
                   out),
             InFolder(dir.path()));
  EXPECT_EQ(app.WaitExit(kTimeout), 1) << app.Dump();
  EXPECT_EQ(
      Lines(ReadWholeFile(out)),
      (std::vector<std::string>{
          "ROW 01 x COL 01 (pins B, F): 5",
          "Q: unexpected, not sent by this configuration",
          "1 of 16 crossings and 0 of 2 inputs seen; not seen: ROW 00 x COL 00, ROW 00 x COL "
          "01, ROW 00 x COL 02, ROW 00 x COL 03, ROW 01 x COL 00, ROW 01 x COL 02, ROW 01 x "
          "COL 03, ROW 02 x COL 00, ROW 02 x COL 01, ROW 02 x COL 02, ROW 02 x COL 03, ROW 03 "
          "x COL 00, ROW 03 x COL 01, ROW 03 x COL 02, ROW 03 x COL 03, INP 00, INP 01; "
          "unexpected: Q (once)",
      }));
}

TEST(WiringE2E, UsageAndPortErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"test"}, 2, "test needs a configuration FILE, or -p PORT to upload it from"},
      {{"test", kRs232Keypad, "--plain"}, 2, "the configuration sends RS-232 codes: give -p PORT"},
      {{"test", kRs232Keypad, "-p", "/nonexistent/tty", "--plain"}, 1, "/nonexistent/tty: "},
      {{"test", "/nonexistent.cfg", "--plain"}, 3, "cannot read /nonexistent.cfg"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {QT77_CONFIG_BIN};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    PtyApp app(argv);
    EXPECT_EQ(app.WaitExit(kTimeout), c.status) << c.message;
    EXPECT_TRUE(app.WaitForTextAnywhere(c.message, 1000)) << app.Dump();
  }
}

}  // namespace
}  // namespace qt77::test
