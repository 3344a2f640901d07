// The real program in a pseudo-terminal: a 2 by 3 matrix made with the
// configuration editor, then the matrix key table editor with the keyboard
// picture, the key picker and the macro editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pty_app.h"
#include "support/published_screens.h"

namespace qt77::test {
namespace {

constexpr int kTimeout = 5000;

struct Program : PtyApp {
  Program() : PtyApp({QT77_CONFIG_BIN}) {}

  // Two matrix rows on pins A and B, three columns on C, D and E, through
  // the configuration editor; then the matrix table.
  void OpenTwoByThreeMatrix() {
    ASSERT_TRUE(WaitForMainMenu(kTimeout)) << Dump();
    Key("c");
    Key("0");
    Key("2");
    Key(keyseq::kEnter);
    Key("0");
    Key("3");
    Key(keyseq::kEnter);
    Key(keyseq::kEsc, 150);
    ASSERT_TRUE(WaitForMainMenu(kTimeout)) << Dump();
    ASSERT_NE(Row(8).find("Number of Cols =  3"), std::string::npos) << Dump();
    Key("m");
    ASSERT_TRUE(WaitForText(1, "   EDIT PC KEYCODE TABLE", kTimeout)) << Dump();
    ASSERT_TRUE(WaitForText(14, "╚════════╩════════╩════════╝", kTimeout)) << Dump();
  }
  void ExpectKeyboardPicture() {
    const std::vector<std::string> picture = PublishedKeyboardPicture();
    for (int r = 1; r <= 13; ++r) {
      EXPECT_EQ(Columns(r, 1, 77), Utf8ToCodepoints(picture[static_cast<size_t>(r - 1)]))
          << "row " << r << "\n"
          << Dump();
    }
  }
};

TEST(KeyTablesE2E, KeyboardPictureAndAPickedKey) {
  Program p;
  p.OpenTwoByThreeMatrix();
  p.Key(keyseq::kRight);  // row slot 2: matrix row 1, column 0
  p.Key(keyseq::kEnter);
  ASSERT_TRUE(p.WaitForText(24, "Use the arrow keys to select key, then press <Enter>", kTimeout))
      << p.Dump();
  p.ExpectKeyboardPicture();
  EXPECT_EQ(p.Columns(24, 7, 80),
            Utf8ToCodepoints("     Use the arrow keys to select key, then press <Enter>" +
                             std::string(12, ' ') + std::string(5, ' ')));
  EXPECT_EQ(p.Cell(2, 3).fg, 14) << "the highlight starts on Esc, in yellow";
  EXPECT_EQ(p.Cell(2, 8).fg, 7);
  EXPECT_EQ(p.Cell(1, 1).fg, 7) << "the blocks are light grey";

  p.Key(keyseq::kRight);
  EXPECT_EQ(p.Cell(2, 3).fg, 7);
  EXPECT_EQ(p.Cell(2, 9).fg, 14) << "F1 highlighted";
  p.Key(keyseq::kEnter);
  ASSERT_TRUE(p.WaitForText(1, "   EDIT PC KEYCODE TABLE", kTimeout)) << p.Dump();
  EXPECT_EQ(p.Columns(7, 21, 25), U"  F1 ") << p.Dump();
  EXPECT_EQ(p.Columns(7, 12, 16), U" used");
  EXPECT_EQ(
      p.Columns(24, 7, 75),
      Utf8ToCodepoints("[ <ENTER> to change, <0> for not used, <M> for Macro, <Esc> to exit ]"));
  EXPECT_EQ(p.CursorRow(), 7);
  EXPECT_EQ(p.CursorColumn(), 21);
  EXPECT_TRUE(p.CursorVisible());

  p.Key("0");
  EXPECT_EQ(p.Columns(6, 21, 25), U" not ");
  EXPECT_EQ(p.Columns(7, 21, 25), U" used");
  p.Key(keyseq::kEsc, 150);
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
}

TEST(KeyTablesE2E, NewMacroScreenAndAMacroCrossing) {
  Program p;
  p.OpenTwoByThreeMatrix();
  p.Key("m");
  ASSERT_TRUE(p.WaitForText(25, "ESC = DONE  330", kTimeout)) << p.Dump();
  p.ExpectKeyboardPicture();
  const std::vector<std::string> macro = PublishedNewMacro();
  for (int r = 14; r <= 24; ++r) {
    EXPECT_EQ(p.Columns(r, 7, 79), Utf8ToCodepoints(macro[static_cast<size_t>(r - 14)]))
        << "row " << r << "\n"
        << p.Dump();
  }
  EXPECT_EQ(p.Columns(25, 1, 79), Utf8ToCodepoints(macro[11])) << p.Dump();
  EXPECT_EQ(p.Cell(25, 1).bg, 7) << "key names black on light grey";
  EXPECT_EQ(p.Cell(15, 8).fg, 14);
  EXPECT_EQ(p.CursorRow(), 19);
  EXPECT_EQ(p.CursorColumn(), 18);

  p.Key(keyseq::kEnter);  // get a key: the picker over the kept picture
  p.Key(keyseq::kRight);
  p.Key(keyseq::kEnter);  // F1 as make step 1
  ASSERT_TRUE(p.WaitForText(17, "Make ", kTimeout)) << p.Dump();
  EXPECT_EQ(p.Columns(19, 18, 22), U"  F1 ");
  EXPECT_EQ(p.Columns(25, 76, 79), U" 327");
  p.Key(keyseq::kEsc);
  ASSERT_TRUE(p.WaitForText(1, "   EDIT PC KEYCODE TABLE", kTimeout)) << p.Dump();
  EXPECT_EQ(p.Columns(6, 12, 16), U"Macro") << p.Dump();
  EXPECT_EQ(p.Columns(7, 12, 16), U" 1   ");
  EXPECT_EQ(p.Columns(25, 1, 79), std::u32string(79, U' ')) << "the command line is gone";

  p.Key(keyseq::kEnter);  // Enter on a macro cell reopens the macro editor
  ASSERT_TRUE(p.WaitForText(15, "MAC# 1", kTimeout)) << p.Dump();
  EXPECT_EQ(p.Columns(19, 18, 22), U"  F1 ");
  p.Key(keyseq::kEsc);
  ASSERT_TRUE(p.WaitForText(1, "   EDIT PC KEYCODE TABLE", kTimeout)) << p.Dump();
  p.Key(keyseq::kEsc, 150);
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
}

}  // namespace
}  // namespace qt77::test
