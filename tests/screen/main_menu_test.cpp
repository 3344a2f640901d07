// The main screen and the menu loop over a scripted terminal.
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "cli/command_line.h"
#include "support/session_fixture.h"
#include "tui/help/help_page.h"
#include "tui/main_screen.h"
#include "tui/menu_loop.h"
#include "tui/screen.h"

namespace qt77::test {
namespace {

// With no keys queued, RunMenu stops at the menu's first key wait. Later tests use the same
// untouched screen as their reference.
TEST(MainMenu, StartUpScreen) {
  SessionFixture f;
  f.RunMenu();
  EXPECT_EQ(f.Row(2).substr(0, 56), "\xB3 << COM1 >>            <<  QT-77 CONFIGURATION MENU  >>");
  EXPECT_EQ(f.Text(5, 4, 28), "      CONFIGURATION TABLE");
  EXPECT_EQ(f.Text(7, 6, 24), "Number of Rows =  0");
  EXPECT_EQ(f.Text(8, 6, 24), "Number of Cols =  0");
  EXPECT_EQ(f.Text(9, 6, 25), "# of Discretes = 24 ");
  EXPECT_EQ(f.Text(11, 6, 19), "INP 00=PIN   A");
  EXPECT_EQ(f.Text(22, 21, 34), "INP 23=PIN   X");
  EXPECT_EQ(f.Text(8, 43, 63), "ENTER YOUR SELECTION:");
  EXPECT_EQ(f.Text(18, 42, 57), "Q - Exit Program");
  EXPECT_EQ(f.Text(25, 2, 36), "<QT-77 Configuration Program V4.20>");
  EXPECT_EQ(f.session.screen.CursorRow(), 8);
  EXPECT_EQ(f.session.screen.CursorColumn(), 65);
  EXPECT_TRUE(f.session.screen.CursorShown());
  EXPECT_EQ(f.session.screen.At(7, 24).bg, kLightGrey);
  EXPECT_EQ(f.session.SidePanelShown, SidePanel::ConfigTable);
}

// The start-up screen put together element by element from the layout of
// the main screen and the configuration table, compared cell by cell.
class ExpectedScreen {
 public:
  // Rows and columns count from 1, as on the screen. A later Put replaces what lies under it, and
  // nothing checks the edges, so the text has to fit in its row.
  void Put(int row, int column, const std::string& text, int fg, int bg = kBlack) {
    for (size_t i = 0; i < text.size(); ++i) {
      cells_[row - 1][column - 1 + i] = {static_cast<uint8_t>(text[i]), static_cast<uint8_t>(fg),
                                         static_cast<uint8_t>(bg)};
    }
  }
  // The corners take the border columns themselves, so the line between them is right - left - 1
  // long: 78 for the outer frame.
  void Frame(int top, int left, int bottom, int right) {
    const std::string line(static_cast<size_t>(right - left - 1), '\xC4');
    Put(top, left, "\xDA" + line + "\xBF", kGreen);
    Put(bottom, left, "\xC0" + line + "\xD9", kGreen);
    for (int r = top + 1; r < bottom; ++r) {
      Put(r, left, "\xB3", kGreen);
      Put(r, right, "\xB3", kGreen);
    }
  }
  const Cell& At(int row, int column) const { return cells_[row - 1][column - 1]; }

 private:
  // Cells that no Put reaches keep Cell's default character and colours. They are compared too, so
  // stray output on the real screen fails the test.
  std::array<std::array<Cell, 80>, 25> cells_{};
};

ExpectedScreen StartUpLayout() {
  ExpectedScreen e;
  e.Put(2, 2, " << COM1 >>", kWhite);
  e.Put(3, 2, "(F2 = COM2)", kLightBlue);
  e.Put(2, 25, "<<  QT-77 CONFIGURATION MENU  >>", kYellow);
  e.Put(25, 2, "<QT-77 Configuration Program V4.20>", kYellow);
  e.Put(25, 41, "COM1 /dev/ttyS0", kYellow);
  e.Frame(1, 1, 24, 80);
  e.Frame(7, 40, 19, 76);
  e.Put(8, 43, "ENTER YOUR SELECTION:", kLightGrey);
  const char* texts[] = {" - Edit Configuration",
                         " - Edit Matrix Table",
                         " - Edit Discrete Input Table",
                         " - Edit Option Parameters",
                         " - Upload Config. from QT-77",
                         " - Download Config. to QT-77",
                         " - Write Configuration to Disk",
                         " - Read Configuration from Disk",
                         " - Exit Program"};
  for (int i = 0; i < 9; ++i) {
    e.Put(10 + i, 42, std::string(1, "CMIOUDWRQ"[i]), kWhite);
    e.Put(10 + i, 43, texts[i], kLightGrey);
  }
  e.Frame(6, 4, 23, 36);
  e.Put(5, 4, "      CONFIGURATION TABLE", kYellow);
  e.Put(7, 6, "Number of Rows = ", kLightGrey);
  e.Put(7, 23, " 0", kBlack, kLightGrey);
  e.Put(8, 6, "Number of Cols = ", kLightGrey);
  e.Put(8, 23, " 0", kBlack, kLightGrey);
  e.Put(9, 6, "# of Discretes = 24 ", kLightGrey);
  for (int p = 0; p < 24; ++p) {
    // The 24 pins run down two halves of twelve: p = 11 ends the left half in row 22, p = 12
    // starts the right half in row 11, and p = 23 ends it in row 22.
    const int row = p < 12 ? 11 + p : p - 1;
    const int column = p < 12 ? 6 : 21;
    e.Put(row, column, "INP " + std::string(p < 10 ? "0" : "") + std::to_string(p) + "=PIN ",
          kLightGrey);
    e.Put(row, column + 13, std::string(1, static_cast<char>('A' + p)), kBlack, kLightGrey);
  }
  return e;
}

TEST(MainMenu, StartUpScreenCellByCell) {
  SessionFixture f;
  f.RunMenu();
  const ExpectedScreen expected = StartUpLayout();
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const Cell& got = f.session.screen.At(r, c);
      const Cell& want = expected.At(r, c);
      EXPECT_EQ(got.ch, want.ch) << "row " << r << " column " << c;
      EXPECT_EQ(got.fg, want.fg) << "row " << r << " column " << c;
      EXPECT_EQ(got.bg, want.bg) << "row " << r << " column " << c;
    }
  }
  EXPECT_EQ(f.session.screen.Border(), kBlue);
}

TEST(MainMenu, F2TogglesThePortAndRewritesOnlyThePortLines) {
  SessionFixture g;
  g.RunMenu();
  // This has to be a copy, since Dispatch draws on the live screen. Only rows 2 and 3 may differ
  // afterwards; row 25, which also names a port, is part of the comparison.
  const TextScreen before = g.session.screen;
  EXPECT_EQ(Dispatch(g.session, g.menu, kF2), MenuEntry::MenuKeyWait);
  EXPECT_EQ(g.session.PortNumber, 2);
  for (int r = 1; r <= 25; ++r) {
    if (r == 2 || r == 3) continue;
    EXPECT_EQ(g.Row(r), before.Row(r)) << r;
  }
  EXPECT_EQ(g.Text(2, 2, 12), " << COM2 >>");
  Dispatch(g.session, g.menu, kF2);
  EXPECT_EQ(g.session.PortNumber, 1);
}

TEST(MainMenu, KeysThatNameNoCommandBeep) {
  SessionFixture f;
  for (const std::string& key : {std::string("x"), std::string("7"), kEnterKey, kEscKey,
                                 kBackspaceKey, kUp, kF3, std::string("\x03")}) {
    f.terminal.Press(key);
  }
  f.RunMenu();
  EXPECT_EQ(f.terminal.beeps(), 8);
  EXPECT_EQ(f.session.screen.CursorRow(), 8);
  EXPECT_EQ(f.session.screen.CursorColumn(), 65);
}

// Each command runs until it waits for a key the script no longer has; a
// lower-case letter must leave exactly the screen its capital leaves.
TEST(MainMenu, LowerCaseLettersStartTheSameCommands) {
  // The idle menu is the control: two commands that both did nothing would also leave equal
  // screens. Q is not among the letters because it ends the menu; a test of its own covers it in
  // lower case.
  SessionFixture menu;
  menu.RunMenu();
  for (const char letter : std::string("CMIOUDWR")) {
    SessionFixture upper, lower;
    upper.terminal.Type(std::string(1, letter));
    lower.terminal.Type(std::string(1, static_cast<char>(letter - 'A' + 'a')));
    upper.RunMenu();
    lower.RunMenu();
    bool changed = false;
    for (int r = 1; r <= 25; ++r) {
      EXPECT_EQ(lower.Row(r), upper.Row(r)) << letter << " row " << r;
      changed = changed || upper.Row(r) != menu.Row(r);
    }
    EXPECT_TRUE(changed) << letter << " started no command";
    EXPECT_EQ(lower.terminal.beeps(), upper.terminal.beeps()) << letter;
  }
}

TEST(MainMenu, QuitClearsTheScreen) {
  SessionFixture f;
  f.terminal.Type("q");
  f.RunMenu();
  EXPECT_EQ(f.terminal.KeysLeft(), 0u);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.Row(r), std::string(80, ' '));
}

struct TableCase {
  int rows, columns;
  std::vector<std::pair<int, std::string>> lines;  // row, text from column 6
};

TEST(ConfigTable, LabelsFollowTheCounts) {
  // Pins are dealt out in order: rows, then columns, then discrete inputs for what is left of 24.
  // With 3 rows and 4 columns, A to C are rows, D to G columns and H is INP 00; X, at place 23, is
  // INP 16 because 23 - 7 = 16. At 12 by 12 nothing is left, hence 0 discretes.
  const TableCase cases[] = {
      {12,
       12,
       {{11, "ROW 00=PIN   A COL 00=PIN   M"},
        {22, "ROW 11=PIN   L COL 11=PIN   X"},
        {9, "# of Discretes = 0 "}}},
      {3,
       4,
       {{11, "ROW 00=PIN   A"},
        {13, "ROW 02=PIN   C"},
        {14, "COL 00=PIN   D"},
        {17, "COL 03=PIN   G"},
        {18, "INP 00=PIN   H"},
        {22, "INP 04=PIN   L INP 16=PIN   X"},
        {11, "ROW 00=PIN   A INP 05=PIN   M"}}},
      {9, 10, {{7, "Number of Rows =  9"}, {8, "Number of Cols = 10"}}},
  };
  for (const TableCase& c : cases) {
    SessionFixture f;
    f.session.model.working[kRowCount] = static_cast<int16_t>(c.rows);
    f.session.model.working[kColumnCount] = static_cast<int16_t>(c.columns);
    DrawConfigTable(f.session);
    for (const auto& [row, text] : c.lines) {
      EXPECT_EQ(f.Text(row, 6, 5 + static_cast<int>(text.size())), text)
          << c.rows << "x" << c.columns;
    }
  }
}

TEST(ConfigTable, NoPinShowsADashAndShrinkingCountsLeaveNoStrayDigit) {
  SessionFixture f;
  Session& s = f.session;
  // Both 0 and 255 stand for no pin. Places 0 and 23 are the first and last of the table, with
  // their letters in columns 19 and 34.
  s.model.working[kPinAssignment + 0] = 0;
  s.model.working[kPinAssignment + 23] = 255;
  DrawConfigTable(s);
  EXPECT_EQ(f.Text(11, 19, 19), "-");
  EXPECT_EQ(f.Text(22, 34, 34), "-");
  // The first draw left the two digits of 24 in row 9. Now 24 - 16 = 8 is one digit shorter, so
  // the label must be padded to cover the old 4.
  s.model.working[kRowCount] = 8;
  s.model.working[kColumnCount] = 8;
  DrawConfigTable(s);
  EXPECT_EQ(f.Text(9, 6, 25), "# of Discretes = 8  ");
}

TEST(ConfigTable, OversizedCountsStayInsideTheFrame) {
  SessionFixture f;
  Session& s = f.session;
  // Twenty rows and twenty columns ask for 40 places where 24 exist. Rows take places 0 to 19, so
  // only COL 00 to COL 03 follow, the last in row 22; one line more would overwrite the bottom
  // border checked below.
  s.model.working[kRowCount] = 20;
  s.model.working[kColumnCount] = 20;
  DrawConfigTable(s);
  EXPECT_EQ(f.Text(22, 21, 34), "COL 03=PIN   X");
  EXPECT_EQ(f.Text(23, 4, 36), "\xC0" + std::string(31, '\xC4') + "\xD9");
}

TEST(ConfigTable, DrawnOnABlankPanelAfterTheOptionList) {
  SessionFixture f;
  Session& s = f.session;
  // The session now says that the option list is on show. Both marks written next lie outside the
  // table's own frame, rows 6 to 23 and columns 4 to 36, so drawing the table alone would not
  // remove them.
  s.SidePanelShown = SidePanel::OptionList;
  WriteAt(s, 23, 38, "Z");
  WriteAt(s, 4, 2, "leftover");
  DrawConfigTable(s);
  EXPECT_EQ(f.Text(23, 38, 38), " ");
  EXPECT_EQ(f.Text(4, 2, 9), std::string(8, ' '));
  EXPECT_EQ(s.SidePanelShown, SidePanel::ConfigTable);
}

// F1 shows the help page over the whole screen; any key brings the menu back
// as it was.
TEST(MainMenu, F1ShowsTheHelpPageAndAnyKeyReturns) {
  SessionFixture menu;
  menu.RunMenu();
  SessionFixture f;
  // With no second key the script ends while the help page waits, so the page stays on the screen
  // to be read.
  f.terminal.Press(kF1);
  f.RunMenu();
  EXPECT_EQ(f.Text(1, 2, 34), "QT-77 CONFIGURATION PROGRAM: KEYS");
  EXPECT_NE(f.Row(8).find("Ctrl-Z Ctrl-Y"), std::string::npos) << f.Row(8);
  EXPECT_NE(f.Row(9).find("Ctrl-S"), std::string::npos) << f.Row(9);
  EXPECT_NE(f.Row(22).find("ports, upload, download, verify, test"), std::string::npos);
  EXPECT_FALSE(f.session.screen.CursorShown());
  SessionFixture back;
  back.terminal.Press(kF1);
  // In the menu x is a key that beeps, so a beep count of 0 shows that the help page used it up
  // and did not pass it on.
  back.terminal.Type("x");
  back.RunMenu();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(back.Row(r), menu.Row(r)) << "row " << r;
  EXPECT_EQ(back.terminal.beeps(), 0);
}

// The help page names every subcommand the program's --help lists.
TEST(MainMenu, HelpPageNamesEverySubcommand) {
  std::string page;
  // The separator puts a comma after each line's last name and a blank before the next line's
  // first, so names at either end still match the search for a blank, the name and a comma.
  for (int n = 1; n <= kHelpPageLines; ++n) page += std::string(HelpPageLineAt(n).text) + ", ";
  std::istringstream help(ProgramHelp());
  std::string line;
  // This skips to the heading. If the heading never comes, the next loop reads nothing and the
  // count checked at the end fails, where the test would otherwise pass without comparing a name.
  while (std::getline(help, line) && line != "Subcommands:") {
  }
  int named = 0;
  while (std::getline(help, line) && !line.empty()) {
    // The name starts after two blanks and runs to the next one: for a name of five letters that
    // blank is at index 7, and 7 - 2 = 5 is the length.
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    EXPECT_NE(page.find(" " + name + ","), std::string::npos) << name;
    ++named;
  }
  EXPECT_GT(named, 0) << "the list of subcommands was found";
}

TEST(MainMenu, HelpLinesFitTheScreen) {
  for (int n = 1; n <= kHelpPageLines; ++n) {
    const HelpPageLine line = HelpPageLineAt(n);
    EXPECT_LE(line.keys.size(), 14u) << n;
    // A line with keys gives part of its width to them: 14 for the keys and 63 for the text leave
    // 2 of the 79 columns over. A line without keys may use all 79.
    EXPECT_LE(line.text.size(), line.keys.empty() ? 79u : 63u) << n;
  }
}

// Ctrl-L is no key of any page: every key wait shows the whole screen anew
// and waits on, in the menu (no beep), in the help page and in the editors.
TEST(MainMenu, CtrlLRepaintsTheWholeScreenOnEveryPage) {
  const std::vector<std::vector<std::string>> pages = {
      {kCtrlLKey},      {kF1, kCtrlLKey}, {"c", kCtrlLKey},
      {"o", kCtrlLKey}, {"i", kCtrlLKey}, {"w", kCtrlLKey},
  };
  for (const std::vector<std::string>& keys : pages) {
    SessionFixture before, f;
    // One fixture gets the script without its last key and the other the whole of it, so the two
    // runs differ by Ctrl-L alone. For the menu page that leaves the first script empty.
    for (size_t k = 0; k + 1 < keys.size(); ++k) before.terminal.Press(keys[k]);
    before.RunMenu();
    for (const std::string& key : keys) f.terminal.Press(key);
    f.RunMenu();
    EXPECT_EQ(f.terminal.repaints(), 1) << keys.front();
    EXPECT_EQ(f.terminal.beeps(), before.terminal.beeps()) << keys.front();
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.Row(r), before.Row(r)) << keys.front() << r;
  }
}

}  // namespace
}  // namespace qt77::test
