// The real program's surroundings: the settings file, the unsaved work kept
// at exit (at Q, a signal or a quit at the page for a too small terminal), NO_COLOR, a terminal
// that cannot place the cursor, and help text that cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "support/pty_app.h"
#include "tui/notice_line.h"

namespace qt77::test {
namespace {

// Checks how the program deals with what surrounds it: settings, ports, environment, signals and
// output that fails. Most tests give it a temporary folder holding its settings and state, so the
// user's own files play no part. Settings, arguments and environment must be in place before a
// Program is constructed, because construction starts the process. Results are then read from the
// notice line, cell colours, exit status or the files left behind. The help and version test needs
// no terminal and goes through the shell instead.
constexpr int kTimeout = 5000;

// The program with settings and state folders of the test's own.
struct Program : PtyApp {
  // Declare the TempDir before the Program that uses it: locals are destroyed in reverse order, so
  // the program object goes first.
  Program(const TempDir& dir, std::vector<std::string> args = {}, std::vector<std::string> env = {})
      : PtyApp(Args(std::move(args)), Options(dir, std::move(env))) {}
  // Static, like Options, because both run to build the arguments of the base constructor, before
  // the object's own members can be used.
  static std::vector<std::string> Args(std::vector<std::string> extra) {
    extra.insert(extra.begin(), QT77_CONFIG_BIN);
    return extra;
  }
  static PtyOptions Options(const TempDir& dir, std::vector<std::string> env) {
    PtyOptions o;
    o.working_directory = dir.path();
    o.env = {"XDG_CONFIG_HOME=" + dir.File("config"), "XDG_STATE_HOME=" + dir.File("state")};
    o.env.insert(o.env.end(), env.begin(), env.end());
    return o;
  }
  // Gives the part of row 25 after the first '>'. Without a '>' the result of find is npos, adding
  // 1 wraps it to 0, and the whole row is returned.
  std::string Notice() const { return Row(25).substr(Row(25).find('>') + 1); }
  // Three rows in the configuration editor, back at the menu.
  void EditRows() {
    Key("c");
    ASSERT_TRUE(WaitForText(9, "EDIT THE CONFIGURATION", kTimeout)) << Dump();
    for (std::string_view key : {"0", "3", "\r"}) Key(key);
    Key(keyseq::kEsc);
    ASSERT_TRUE(WaitForMainMenu(kTimeout)) << Dump();
  }
};

// Call this before constructing the Program, which reads the file as it starts. The path matches
// the XDG_CONFIG_HOME set in Options.
void WriteSettings(const TempDir& dir, std::string_view text) {
  std::filesystem::create_directories(dir.File("config/qt77-config"));
  WriteWholeFile(dir.File("config/qt77-config/config.toml"), text);
}

// Names are not filtered here, so callers that expect one file or none also notice an unexpected
// one.
std::vector<std::filesystem::path> UnsavedFiles(const TempDir& dir) {
  const std::vector<std::string> found = FilesIn(dir.File("state/qt77-config"));
  return {found.begin(), found.end()};
}

TEST(SettingsE2E, TheFileChoosesThePortsAndTheCommandLineOverridesIt) {
  TempDir dir;
  WriteSettings(dir, "com1 = \"/dev/ttyUSB7\"\ncom2 = \"/dev/ttyACM2\"\n");
  Program p(dir);
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  EXPECT_NE(p.Notice().find("COM1 /dev/ttyUSB7"), std::string::npos) << p.Dump();
  // F2 switches from COM1 to the other port, which shows that the second setting was read too.
  p.Key(std::string(keyseq::kF2));
  EXPECT_NE(p.Notice().find("COM2 /dev/ttyACM2"), std::string::npos) << p.Dump();

  // The same folder, and so the same settings file, is used again: ttyUSB3 can come only from the
  // command line.
  Program over(dir, {"--com1", "/dev/ttyUSB3"});
  ASSERT_TRUE(over.WaitForMainMenu(kTimeout)) << over.Dump();
  EXPECT_NE(over.Notice().find("COM1 /dev/ttyUSB3"), std::string::npos) << over.Dump();
}

// The real port's refusal reaches the notice line; F2 puts the port back.
TEST(NoticeE2E, AMissingPortIsNamed) {
  TempDir dir;
  Program p(dir, {"--com1", "/dev/qt77-none"});
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.Key("d");
  ASSERT_TRUE(p.WaitForTextAnywhere(" DATA INCORRECT! ", kTimeout)) << p.Dump();
  p.Key(" ");
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  EXPECT_NE(p.Notice().find("/dev/qt77-none: no such device"), std::string::npos) << p.Dump();
  p.Key(std::string(keyseq::kF2));
  EXPECT_NE(p.Notice().find("COM2 /dev/ttyS1"), std::string::npos) << p.Dump();
}

// A port that this test holds, as picocom would: the notice names the
// holder and its process number.
TEST(NoticeE2E, AHeldPortNamesItsHolder) {
  int master = -1;
  int slave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  ASSERT_EQ(flock(slave, LOCK_EX | LOCK_NB), 0);
  TempDir dir;
  Program p(dir, {"--com1", name});
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.Key("u");
  ASSERT_TRUE(p.WaitForTextAnywhere(" DATA INCORRECT! ", kTimeout)) << p.Dump();
  p.Key(" ");
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  // A long name (a pseudo-terminal numbered 100 or more, a long PID) loses
  // its start to fit the notice line, as every port's name there does.
  const std::string expected =
      FitNotice(name, ": in use by qt77-e2e (" + std::to_string(getpid()) + ")");
  EXPECT_NE(p.Notice().find(expected), std::string::npos) << p.Dump();
  close(slave);
  close(master);
}

TEST(SettingsE2E, ABrokenFileStopsTheProgramBeforeTheScreen) {
  TempDir dir;
  WriteSettings(dir, "com1 = \"/dev/ttyUSB0\"\nverify = maybe\n");
  Program p(dir);
  EXPECT_EQ(p.WaitExit(kTimeout), 2);
  // Collects output that may still be waiting in the terminal after the process has ended.
  p.Pump(100);
  EXPECT_NE(p.Dump().find("qt77-config: " + dir.File("config/qt77-config/config.toml:2: ")),
            std::string::npos)
      << p.Dump();
  EXPECT_EQ(p.Dump().find("CONFIGURATION"), std::string::npos);
}

// Q and a termination signal keep an edited configuration; a saved one
// leaves nothing behind.
TEST(UnsavedE2E, EditedWorkIsKeptAtEveryWayOut) {
  for (const int signal : {0, SIGTERM, SIGHUP, SIGINT}) {  // 0: Q
    // A new folder for each pass keeps the count of saved files at one.
    TempDir dir;
    Program p(dir);
    ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
    p.EditRows();
    if (signal != 0) {
      kill(p.pid(), signal);
    } else {
      p.Send("q");
    }
    // Signals follow the shell's convention of 128 plus the number: SIGHUP is 1 and gives 129,
    // SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143.
    EXPECT_EQ(p.WaitExit(kTimeout), signal == 0 ? 0 : 128 + signal);
    const std::vector<std::filesystem::path> kept = UnsavedFiles(dir);
    ASSERT_EQ(kept.size(), 1u) << "signal " << signal;
    EXPECT_EQ(kept[0].filename().string().rfind("unsaved-", 0), 0u);
    const std::string image = ReadWholeFile(kept[0]);
    // The size is asserted first, since byte 508 is read next.
    ASSERT_EQ(image.size(), 512u);
    EXPECT_EQ(image[508], 3) << "the row count as edited";
    p.Pump(100);
    // The line wraps at column 80: its start and the file's own name.
    EXPECT_NE(p.Dump().find("qt77-config: unsaved configuration kept in "), std::string::npos)
        << p.Dump();
    EXPECT_NE(p.Dump().find(kept[0].filename().string()), std::string::npos) << p.Dump();
  }
}

// A terminal made too small waits on a page that gives both sizes and the
// ways on; q, Esc and Ctrl-C there end the program as Q does, work kept.
TEST(UnsavedE2E, QuittingAtTheTooSmallPageKeepsTheWorkAsQDoes) {
  for (const std::string_view key : {"q", "\033", "\003"}) {
    TempDir dir;
    Program p(dir);
    ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
    p.EditRows();
    p.Resize(24, 80);
    ASSERT_TRUE(p.WaitForTextAnywhere("this one is 80 by 24", kTimeout)) << p.Dump();
    EXPECT_TRUE(p.WaitForTextAnywhere("at least 80 columns by 25 rows", kTimeout)) << p.Dump();
    EXPECT_TRUE(p.WaitForTextAnywhere("q, Esc or Ctrl-C  quits", kTimeout)) << p.Dump();
    p.Key("\x0c");  // Ctrl-L shows the page anew
    EXPECT_TRUE(p.WaitForTextAnywhere("this one is 80 by 24", kTimeout)) << p.Dump();
    p.Send(key);
    EXPECT_EQ(p.WaitExit(kTimeout), 0) << int(key[0]);
    const std::vector<std::filesystem::path> kept = UnsavedFiles(dir);
    ASSERT_EQ(kept.size(), 1u) << int(key[0]);
    EXPECT_EQ(ReadWholeFile(kept[0])[508], 3) << "the row count as edited";
    p.Pump(100);
    EXPECT_TRUE(p.CursorVisible());
    EXPECT_NE(p.Dump().find("qt77-config: unsaved configuration kept in "), std::string::npos)
        << p.Dump();
  }
}

// Enter at the page asks the terminal to resize itself; other keys do
// nothing there, and the program goes on once the size is enough.
TEST(UnsavedE2E, EnterAtTheTooSmallPageAsksTheTerminalToResize) {
  TempDir dir;
  PtyOptions small = Program::Options(dir, {});
  small.rows = 24;
  small.columns = 100;
  PtyApp p(Program::Args({}), small);
  ASSERT_TRUE(p.WaitForTextAnywhere("this one is 100 by 24", kTimeout)) << p.Dump();
  p.Key("x");
  p.Key("\r");
  ASSERT_TRUE(p.WaitForTextAnywhere("(asked;", kTimeout)) << p.Dump();
  EXPECT_NE(p.Output().find("\033[8;25;100t"), std::string::npos)
      << "at least 80 by 25, no narrower";
  EXPECT_TRUE(p.Running());
  p.Resize(25, 100);
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
  EXPECT_TRUE(UnsavedFiles(dir).empty()) << "nothing was changed";
}

// Damaged texts loaded with R are refused as data errors: the program goes
// on with its edits, and Q keeps them and leaves the terminal as it was.
TEST(UnsavedE2E, DamagedTextsInRKeepTheEdits) {
  TempDir dir;
  WriteWholeFile(dir.File("deep.json"), std::string(100000, '['));
  WriteWholeFile(dir.File("huge.json"), "{\"version\": 1e400}");
  WriteWholeFile(dir.File("twice.json"), "{\"format\": \"qt77-config\", \"format\": 1}");
  Program p(dir);
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.EditRows();
  for (const char* name : {"deep.json", "huge.json", "twice.json"}) {
    p.Key("r");
    ASSERT_TRUE(p.WaitForText(21, "READ FROM FILE  ==>", kTimeout)) << p.Dump();
    p.Send(name);
    p.Key(keyseq::kEnter);
    ASSERT_TRUE(p.WaitForText(5, " (PRESS ANY KEY) ", kTimeout)) << name << p.Dump();
    p.Key("x");
    ASSERT_TRUE(p.WaitForTextAnywhere(" DATA INCORRECT! ", kTimeout)) << name << p.Dump();
    p.Key("x");
    ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << name << p.Dump();
  }
  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
  const std::vector<std::filesystem::path> kept = UnsavedFiles(dir);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadWholeFile(kept[0])[508], 3) << "the row count as edited";
  p.Pump(100);
  EXPECT_NE(p.Dump().find("qt77-config: unsaved configuration kept in "), std::string::npos)
      << p.Dump();
}

// When the unsaved work cannot be kept (the state folder cannot be made),
// Q says why and stays; a second Q quits, says so on stderr and exits 1.
TEST(UnsavedE2E, QStaysWhenTheWorkCannotBeKept) {
  TempDir dir;
  WriteWholeFile(dir.File("file"), "");
  Program p(dir, {}, {"XDG_STATE_HOME=" + dir.File("file/state")});
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.EditRows();
  p.Key("q");
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  EXPECT_TRUE(p.Running()) << "the first Q stays";
  EXPECT_NE(p.Notice().find("unsaved: not a directory; Q quits"), std::string::npos) << p.Dump();
  p.Key("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 1);
  p.Pump(100);
  EXPECT_NE(p.Dump().find("qt77-config: the unsaved configuration could not be kept: "),
            std::string::npos)
      << p.Dump();
}

// Ctrl-Z and Ctrl-Y reach the program as keys (no suspend, no flow control
// in its raw mode): the edit is undone and made again, and Q then has
// nothing to keep.
TEST(UndoE2E, CtrlZAndCtrlYTakeTheEditBackAndMakeItAgain) {
  TempDir dir;
  Program p(dir);
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.EditRows();
  EXPECT_TRUE(p.WaitForText(25, "keys re-ranked; Ctrl-Z takes it back", kTimeout)) << p.Dump();
  p.Key("\x1a");
  ASSERT_TRUE(p.WaitForText(25, "undone: C, 0x0 ", kTimeout)) << p.Dump();
  EXPECT_TRUE(p.WaitForText(7, "Number of Rows =  0", kTimeout)) << p.Dump();
  p.Key("\x19");
  ASSERT_TRUE(p.WaitForText(25, "redone: C, 0x0 ", kTimeout)) << p.Dump();
  EXPECT_TRUE(p.WaitForText(7, "Number of Rows =  3", kTimeout)) << p.Dump();
  p.Key("\x1a");
  ASSERT_TRUE(p.WaitForText(25, "undone: C, 0x0 ", kTimeout)) << p.Dump();
  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
  EXPECT_TRUE(UnsavedFiles(dir).empty());
}

TEST(HelpE2E, F1ShowsTheKeysAndCtrlLRedrawsTheScreen) {
  TempDir dir;
  Program p(dir);
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.Key("\033OP");
  ASSERT_TRUE(p.WaitForText(1, "QT-77 CONFIGURATION PROGRAM: KEYS", kTimeout)) << p.Dump();
  p.Key("\x0c");
  EXPECT_TRUE(p.WaitForText(1, "QT-77 CONFIGURATION PROGRAM: KEYS", kTimeout)) << p.Dump();
  p.Key("x");
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.Key("\x0c");
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  EXPECT_TRUE(p.WaitForText(5, "CONFIGURATION TABLE", kTimeout)) << p.Dump();
  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
}

// qt77-config FILE: the JSON file opens (its path longer than the name
// field could hold), Ctrl-S saves the edit back as JSON, and Q then has
// nothing to keep. A file that cannot be read ends the program before the
// screen.
TEST(StartFileE2E, TheFileOpensAndCtrlSSavesItBack) {
  TempDir dir;
  const std::string folder = dir.File("a-folder-with-a-long-name/and-another-one");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/keypad-rs232.json";
  std::filesystem::copy_file(QT77_SOURCE_DIR "/examples/keypad-rs232.json", path);
  Program p(dir, {path});
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  EXPECT_TRUE(p.WaitForText(25, "opened ...", kTimeout)) << p.Dump();
  EXPECT_NE(p.Notice().find("/keypad-rs232.json"), std::string::npos) << p.Dump();
  p.EditRows();
  p.Key("\x13");
  ASSERT_TRUE(p.WaitForText(25, "saved ...", kTimeout)) << p.Dump();
  const std::string saved = ReadWholeFile(path);
  EXPECT_EQ(saved.rfind("{", 0), 0u) << "still the JSON form";
  EXPECT_NE(saved.find("\"rows\""), std::string::npos);
  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
  EXPECT_TRUE(UnsavedFiles(dir).empty());

  Program missing(dir, {dir.File("no-such.cfg")});
  EXPECT_EQ(missing.WaitExit(kTimeout), 3);
  missing.Pump(100);
  EXPECT_NE(missing.Dump().find("cannot read "), std::string::npos) << missing.Dump();
}

TEST(UnsavedE2E, NothingIsKeptAfterASave) {
  TempDir dir;
  Program p(dir);
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.EditRows();
  // Saving after the edit is what should make the later Q leave nothing in the state folder.
  p.Key("w");
  ASSERT_TRUE(p.WaitForText(21, "SAVE TO FILE    ==>", kTimeout)) << p.Dump();
  p.Send("board.cfg");
  p.Key(keyseq::kEnter);
  ASSERT_TRUE(p.WaitForText(5, " (PRESS ANY KEY) ", kTimeout)) << p.Dump();
  p.Key("x");
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
  EXPECT_TRUE(UnsavedFiles(dir).empty());
  EXPECT_EQ(ReadWholeFile(dir.File("board.cfg")).size(), 512u);
}

TEST(TerminalE2E, NoColorKeepsEveryHighlightVisible) {
  TempDir dir;
  Program p(dir, {}, {"NO_COLOR=1"});
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  // Bold adds 8 to a colour, so plain light grey 7 becomes 15. Yellow would be 14, as the second
  // program below shows.
  EXPECT_EQ(p.Cell(2, 25).fg, 15) << "the title is bold, not yellow";
  EXPECT_EQ(p.Cell(1, 1).fg, 7) << "the frame is plain, not green";
  EXPECT_EQ(p.Cell(7, 23).bg, 7) << "the count value stays in reverse video";
  EXPECT_EQ(p.Cell(10, 42).fg, 15) << "the menu letters stay bold";

  Program empty(dir, {}, {"NO_COLOR="});
  ASSERT_TRUE(empty.WaitForMainMenu(kTimeout)) << empty.Dump();
  EXPECT_EQ(empty.Cell(2, 25).fg, 14) << "an empty NO_COLOR asks for nothing";
}

TEST(TerminalE2E, ADumbTerminalIsRefusedBeforeAnythingIsDrawn) {
  TempDir dir;
  Program p(dir, {}, {"TERM=dumb"});
  // Status 1 here, unlike the 2 given for a broken settings file.
  EXPECT_EQ(p.WaitExit(kTimeout), 1);
  p.Pump(100);
  EXPECT_NE(p.Dump().find("cannot position the cursor"), std::string::npos) << p.Dump();
  EXPECT_EQ(p.Dump().find("CONFIGURATION"), std::string::npos);
}

TEST(TerminalE2E, HelpAndVersionThatCannotBeWrittenFail) {
  for (const char* option : {"--help", "--version"}) {
    // Writes to /dev/full fail as on a full disk. Both output streams go there, so only the exit
    // status can report the failure.
    const std::string command = std::string(QT77_CONFIG_BIN) + " " + option + " >/dev/full 2>&1";
    const int status = std::system(command.c_str());
    // The exit status has a meaning only if the shell ended normally, so that is asserted first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << option;
  }
}

}  // namespace
}  // namespace qt77::test
