// The real program in a pseudo-terminal: the configuration editor and the
// option editor, driven by keys and read back from the screen.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <utility>

#include "support/pty_app.h"

namespace qt77::test {
namespace {

// Changes settings through the two editors with key presses alone, then returns to the main menu
// and checks the values shown there. Each test starts its own program, so no edit carries over to
// the other. Screen checks follow a wait for some expected text, because the program draws on its
// own time.
constexpr int kTimeout = 5000;

struct Program : PtyApp {
  Program() : PtyApp({QT77_CONFIG_BIN}) {}
  // The main menu, its option entry drawn.
  void WaitForMenu() {
    // The second wait starts only after the first succeeds, and each has its own limit, so this
    // can take up to 10 seconds before it fails.
    ASSERT_TRUE(WaitForMainMenu(kTimeout) &&
                WaitForText(13, "O - Edit Option Parameters", kTimeout))
        << Dump();
  }
  bool RowHas(int row, std::string_view text) const {
    return Row(row).find(text) != std::string::npos;
  }
  // Each row holds its text.
  void ExpectRowsHave(std::initializer_list<std::pair<int, std::string_view>> rows) const {
    // EXPECT lets the loop go on after a mismatch, so one run reports each wrong row.
    for (const auto& [row, text] : rows) {
      EXPECT_TRUE(RowHas(row, text)) << "row " << row << " lacks \"" << text << "\"\n" << Dump();
    }
  }
};

TEST(EditorsE2E, ThreeRowsAndFourColumnsReadBackFromTheTable) {
  Program p;
  p.WaitForMenu();
  p.Key("c");
  ASSERT_TRUE(p.WaitForText(9, "    EDIT THE CONFIGURATION    ", kTimeout)) << p.Dump();
  EXPECT_EQ(p.CursorRow(), 7);
  EXPECT_EQ(p.CursorColumn(), 23);
  // Counts are typed as two digits and Enter: 03 for the rows, then 04 for the columns.
  for (std::string_view key : {"0", "3", "\r", "0", "4", "\r"}) p.Key(key);
  p.Key("n");  // slot 0 goes to pin N
  p.Key(keyseq::kDown);
  p.Key(keyseq::kEsc);
  p.WaitForMenu();

  // Pins are handed out in letter order: rows take A to C, columns D to G, and inputs start at H,
  // so INP 05 is M and INP 16 is X. That makes 3 + 4 + 17 = 24 pins, A to X. Only ROW 00 departs
  // from this order, having been moved to N.
  p.ExpectRowsHave({
      {7, "Number of Rows =  3"},
      {8, "Number of Cols =  4"},
      {9, "# of Discretes = 17 "},
      {11, "ROW 00=PIN   N INP 05=PIN   M"},
      {13, "ROW 02=PIN   C INP 07=PIN   O"},
      {14, "COL 00=PIN   D"},
      {17, "COL 03=PIN   G"},
      {18, "INP 00=PIN   H"},
      {22, "INP 04=PIN   L INP 16=PIN   X"},
  });
  EXPECT_EQ(p.Cell(11, 19).bg, 7) << "the pin letter is black on light grey";
  EXPECT_FALSE(p.RowHas(9, "EDIT THE CONFIGURATION")) << "the help box is gone";
  EXPECT_TRUE(p.RowHas(10, "C - Edit Configuration"));
}

TEST(EditorsE2E, SwitchingToTheSerialPortReadsBackFromTheOptionList) {
  Program p;
  p.WaitForMenu();
  p.Key("o");
  ASSERT_TRUE(p.WaitForText(4, "SETUP OPTIONS", kTimeout)) << p.Dump();
  ASSERT_TRUE(p.WaitForText(7, "* KEYBOARD DATA DIRECTION *", kTimeout)) << p.Dump();
  // Two steps down lead to the SWITCHES/KEYPAD entry, whose change has to be confirmed.
  p.Key(keyseq::kDown);
  p.Key(keyseq::kDown);
  p.Key(keyseq::kRight);
  ASSERT_TRUE(p.WaitForText(23, "Are you sure you want to change it? (Y/N)", kTimeout)) << p.Dump();
  p.Send(keyseq::kEsc);  // not an answer: nothing is drawn
  // Output that should not come cannot be waited for, so the screen is given 100 ms to change
  // before the warning is checked to be still there.
  p.Pump(100);
  EXPECT_TRUE(p.RowHas(22, "*** WARNING! - Changing this setting"));
  p.Key("y");
  ASSERT_TRUE(p.WaitForText(9, "SWITCHES/KEYPAD TO: RS-232 PORT", kTimeout)) << p.Dump();
  // The next entry down, read back below at row 10, changes without a question.
  p.Key(keyseq::kDown);
  p.Key(keyseq::kLeft);
  p.Key(keyseq::kEsc);
  p.WaitForMenu();

  p.ExpectRowsHave({
      {6, "KEYBOARD OUTPUT TO: COMPUTER    "},
      {7, "KEYBD  MAKE/BREAK : MAKE/BREAK"},
      {9, "SWITCHES/KEYPAD TO: RS-232 PORT"},
      {10, "QT77   MAKE/BREAK : MAKE ONLY "},
      {14, "BAUD RATE SETTING :  9600"},
      {20, "TYPEMATIC INTERVAL: 10.9"},
      {22, "↑ SELECT ↓        ← CHANGE →"},
  });
  EXPECT_FALSE(p.RowHas(23, "(Y/N)")) << "the question is gone";
  EXPECT_EQ(p.Cell(10, 26).bg, 7) << "values are black on light grey";
  EXPECT_TRUE(p.RowHas(13, "O - Edit Option Parameters"));
}

}  // namespace
}  // namespace qt77::test
