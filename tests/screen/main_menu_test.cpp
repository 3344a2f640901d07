// The main screen and the menu loop over a scripted terminal.
#include <gtest/gtest.h>

#include "app/menu_loop.h"
#include "shell/main_screen.h"
#include "shell/screen.h"
#include "support/session_fixture.h"

namespace qt77::test {
namespace {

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
  EXPECT_EQ(f.session.side_panel_shown, SidePanel::ConfigTable);
}

TEST(MainMenu, F2TogglesThePortAndRewritesOnlyThePortLines) {
  SessionFixture g;
  g.RunMenu();
  const TextScreen before = g.session.screen;
  EXPECT_EQ(Dispatch(g.session, kF2), MenuEntry::MenuKeyWait);
  EXPECT_EQ(g.session.port_number, 2);
  for (int r = 1; r <= 25; ++r) {
    if (r == 2 || r == 3) continue;
    EXPECT_EQ(g.Row(r), before.Row(r)) << r;
  }
  EXPECT_EQ(g.Text(2, 2, 12), " << COM2 >>");
  Dispatch(g.session, kF2);
  EXPECT_EQ(g.session.port_number, 1);
}

TEST(MainMenu, KeysThatNameNoCommandBeep) {
  SessionFixture f;
  for (const std::string& key : {std::string("x"), std::string("7"), kEnterKey, kEscKey,
                                 kBackspaceKey, kUp, kF1, std::string("\x03")}) {
    f.terminal.Press(key);
  }
  f.RunMenu();
  EXPECT_EQ(f.terminal.beeps(), 8);
  EXPECT_EQ(f.session.screen.CursorRow(), 8);
  EXPECT_EQ(f.session.screen.CursorColumn(), 65);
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
  s.model.working[kPinAssignment + 0] = 0;
  s.model.working[kPinAssignment + 23] = 255;
  DrawConfigTable(s);
  EXPECT_EQ(f.Text(11, 19, 19), "-");
  EXPECT_EQ(f.Text(22, 34, 34), "-");
  s.model.working[kRowCount] = 8;
  s.model.working[kColumnCount] = 8;
  DrawConfigTable(s);
  EXPECT_EQ(f.Text(9, 6, 25), "# of Discretes = 8  ");
}

TEST(ConfigTable, OversizedCountsStayInsideTheFrame) {
  SessionFixture f;
  Session& s = f.session;
  s.model.working[kRowCount] = 20;
  s.model.working[kColumnCount] = 20;
  DrawConfigTable(s);
  EXPECT_EQ(f.Text(22, 21, 34), "COL 03=PIN   X");
  EXPECT_EQ(f.Text(23, 4, 36), "\xC0" + std::string(31, '\xC4') + "\xD9");
}

TEST(ConfigTable, DrawnOnABlankPanelAfterTheOptionList) {
  SessionFixture f;
  Session& s = f.session;
  s.side_panel_shown = SidePanel::OptionList;
  WriteAt(s, 23, 38, "Z");
  WriteAt(s, 4, 2, "leftover");
  DrawConfigTable(s);
  EXPECT_EQ(f.Text(23, 38, 38), " ");
  EXPECT_EQ(f.Text(4, 2, 9), std::string(8, ' '));
  EXPECT_EQ(s.side_panel_shown, SidePanel::ConfigTable);
}

}  // namespace
}  // namespace qt77::test
