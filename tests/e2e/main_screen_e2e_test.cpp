// The real program in a pseudo-terminal: start-up screen, port switch, beeps,
// exit, the command line, and the too-small terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "support/pty_app.h"

namespace qt77::test {
namespace {

// Each screen test starts its own program in an emulated terminal and waits for the main menu
// before it sends keys or signals, so that no input arrives ahead of the screen. It then reads
// text, colours, the cursor and the beep count back from the emulator, with rows and columns
// counted from 1. The command-line test takes another path: RunCaptured starts the program through
// a shell without a terminal and hands back its exit code and output.
constexpr int kTimeout = 5000;

struct Program : PtyApp {
  explicit Program(std::vector<std::string> args = {}, PtyOptions o = {})
      : PtyApp(Args(std::move(args)), o) {}
  // Puts the program's path in front, since the first entry is what gets run; an empty list thus
  // becomes a plain start without options.
  static std::vector<std::string> Args(std::vector<std::string> extra) {
    extra.insert(extra.begin(), QT77_CONFIG_BIN);
    return extra;
  }
};

TEST(MainScreenE2E, StartUpScreenAsDrawn) {
  Program p;
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  // 1 + 78 + 1 cells make the 80 columns. The line is built in a loop because the box character
  // takes several bytes in UTF-8, so the string constructor that repeats a single char can't
  // produce it.
  EXPECT_EQ(
      p.Row(1), "┌" + [] {
        std::string s;
        for (int i = 0; i < 78; ++i) s += "─";
        return s;
      }() + "┐");
  EXPECT_NE(p.Row(2).find("│ << COM1 >>            <<  QT-77 CONFIGURATION MENU  >>"),
            std::string::npos);
  EXPECT_NE(p.Row(3).find("│(F2 = COM2)"), std::string::npos);
  EXPECT_NE(p.Row(8).find("│  ENTER YOUR SELECTION:"), std::string::npos);
  EXPECT_NE(p.Row(11).find("INP 00=PIN   A INP 12=PIN   M"), std::string::npos);
  EXPECT_EQ(p.Row(25).substr(0, 36), " <QT-77 Configuration Program V4.20>");
  EXPECT_EQ(p.Cell(2, 25).fg, 14) << "the title is yellow";
  EXPECT_EQ(p.Cell(10, 42).fg, 15) << "menu letters are bright white";
  EXPECT_EQ(p.Cell(3, 2).fg, 9) << "the F2 hint is light blue";
  EXPECT_EQ(p.Cell(7, 23).bg, 7) << "count values are black on light grey";
  EXPECT_TRUE(p.CursorVisible());
}

TEST(MainScreenE2E, F2SwitchesPortsAndOtherKeysBeep) {
  Program p;
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.Key(std::string(keyseq::kF2));
  EXPECT_NE(p.Row(2).find("<< COM2 >>"), std::string::npos);
  EXPECT_NE(p.Row(3).find("(F2 = COM1)"), std::string::npos);
  p.Key(std::string(keyseq::kF2));
  EXPECT_NE(p.Row(2).find("<< COM1 >>"), std::string::npos);
  // Counted after the F2 presses, so the difference below belongs to the nine keys alone.
  const int beeps = p.Beeps();
  // Up in both cursor-key families, F2 with Alt and with Ctrl, and Ctrl-Up
  // are single extended keys that are not F2.
  const std::string_view keys[] = {"x",         "7",          keyseq::kUp,
                                   "\033OA",    "\033[1;3Q",  "\033[1;5Q",
                                   "\033[1;5A", keyseq::kEsc, keyseq::kEnter};
  for (std::string_view key : keys) p.Send(key);
  p.Pump(200);
  // The exact count fails both when a key is ignored silently and when an escape sequence is split
  // into several keys, each with its own beep.
  EXPECT_EQ(p.Beeps(), beeps + 9);
  EXPECT_NE(p.Row(2).find("<< COM1 >>"), std::string::npos);
  EXPECT_EQ(p.CursorRow(), 8);
  EXPECT_EQ(p.CursorColumn(), 65);
}

TEST(MainScreenE2E, QuitRestoresTheTerminal) {
  Program p;
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
  EXPECT_EQ(p.Dump().find("CONFIGURATION"), std::string::npos) << "the alternate screen is gone";
  EXPECT_TRUE(p.CursorVisible());
}

TEST(MainScreenE2E, TerminationSignalRestoresTheTerminal) {
  Program p;
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  kill(p.pid(), SIGTERM);
  // 128 plus the signal number, here 143, is the shell's convention for an end by signal.
  EXPECT_EQ(p.WaitExit(kTimeout), 128 + SIGTERM);
  EXPECT_EQ(p.Dump().find("CONFIGURATION"), std::string::npos);
  EXPECT_TRUE(p.CursorVisible());
}

TEST(MainScreenE2E, TooSmallTerminalWaitsForAResize) {
  PtyOptions small;
  // One row short of the 25 needed.
  small.rows = 24;
  Program p({}, small);
  ASSERT_TRUE(p.WaitForTextAnywhere("80 columns by 25 rows", kTimeout)) << p.Dump();
  p.Resize(30, 100);
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  // Row 27 and column 90 lie past both edges of the 25 by 80 screen.
  EXPECT_EQ(p.Cell(27, 90).bg, 1) << "the border around the screen is blue";
}

TEST(MainScreenE2E, EightColoursAndAsciiLocale) {
  PtyOptions plain;
  // LC_ALL overrides the other locale variables, so the C locale holds whatever the test run
  // inherits.
  plain.env = {"TERM=xterm-color", "LANG=C", "LC_ALL=C"};
  Program p({}, plain);
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  EXPECT_EQ(p.Row(1), "+" + std::string(78, '-') + "+");
  EXPECT_EQ(p.Row(6).substr(0, 4), "|  +");
  EXPECT_EQ(p.Cell(2, 25).fg, 14) << "bright yellow as bold yellow";
  EXPECT_EQ(p.Cell(7, 23).bg, 7);
  // The capital letter quits as well as the small one.
  p.Send("Q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
}

TEST(MainScreenE2E, InterruptHangupAndQuitSignalsRestoreTheTerminal) {
  // Every signal ends its process, so each round needs a new one; the expected codes are 130, 129
  // and 131.
  for (int sig : {SIGINT, SIGHUP, SIGQUIT}) {
    Program p;
    ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
    kill(p.pid(), sig);
    EXPECT_EQ(p.WaitExit(kTimeout), 128 + sig) << sig;
    EXPECT_EQ(p.Dump().find("CONFIGURATION"), std::string::npos) << sig;
    EXPECT_TRUE(p.CursorVisible()) << sig;
  }
}

// The shell splits args at spaces, so "--com1 /dev/null" arrives as two arguments. Error output is
// merged into out, and reading runs to the end of the pipe before pclose collects the status.
// Returns -1 if the shell did not exit normally.
int RunCaptured(const std::string& args, std::string& out) {
  FILE* f = popen((std::string(QT77_CONFIG_BIN) + " " + args + " 2>&1 </dev/null").c_str(), "r");
  char buf[4096];
  size_t n;
  out.clear();
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  const int st = pclose(f);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(CommandLine, HelpVersionErrorsAndNoTerminal) {
  std::string out;
  EXPECT_EQ(RunCaptured("--help", out), 0);
  EXPECT_NE(out.find("--com1 DEVICE"), std::string::npos);
  EXPECT_EQ(RunCaptured("--version", out), 0);
  // Full equality also proves that nothing went to the error output.
  EXPECT_EQ(out, "qt77-config 4.20\n");
  EXPECT_EQ(RunCaptured("--bogus", out), 2);
  EXPECT_NE(out.find("unknown option '--bogus'"), std::string::npos);
  EXPECT_EQ(RunCaptured("--com1", out), 2);
  EXPECT_NE(out.find("needs a device file"), std::string::npos);
  // The options are complete here, so the run gets as far as the terminal check and ends with 1,
  // not with the 2 of a bad command line.
  EXPECT_EQ(RunCaptured("--com1 /dev/null", out), 1);
  EXPECT_NE(out.find("must be a terminal"), std::string::npos);
  EXPECT_EQ(out.find('\033'), std::string::npos) << "no escape codes without a terminal";
}

}  // namespace
}  // namespace qt77::test
