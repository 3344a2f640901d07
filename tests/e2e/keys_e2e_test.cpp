// The real program in a pseudo-terminal: the keyboard picture of the key
// picker and the new-macro screen as a user sees them, reached from the
// discrete input table, and an input's code set through each.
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
  // The main menu, then the discrete input table (24 inputs at start-up).
  void OpenInputTable() {
    ASSERT_TRUE(WaitForMainMenu(kTimeout)) << Dump();
    Key("I");
    ASSERT_TRUE(WaitForTextAnywhere("INP 00", kTimeout)) << Dump();
  }
};

TEST(KeysE2E, PickerShowsThePublishedPictureAndSetsTheCode) {
  Program p;
  p.OpenInputTable();
  p.Key(std::string(keyseq::kEnter));
  ASSERT_TRUE(p.WaitForText(24, "Use the arrow keys to select key, then press <Enter>", kTimeout))
      << p.Dump();
  const std::vector<std::string> picture = PublishedKeyboardPicture();
  for (int r = 1; r <= 13; ++r) {
    EXPECT_EQ(p.Columns(r, 1, 77), Utf8ToCodepoints(picture[static_cast<size_t>(r - 1)]))
        << p.Dump();
  }
  EXPECT_EQ(p.Cell(2, 3).fg, 14) << "Esc is highlighted in yellow";
  EXPECT_EQ(p.Cell(2, 9).fg, 7);
  EXPECT_EQ(p.Cell(1, 1).fg, 7) << "the blocks are light grey";
  EXPECT_EQ(p.Cell(24, 7).fg, 15) << "the prompt is white";
  EXPECT_FALSE(p.CursorVisible());

  p.Key(std::string(keyseq::kRight));
  EXPECT_EQ(p.Cell(2, 3).fg, 7);
  EXPECT_EQ(p.Cell(2, 9).fg, 14) << "F1 is highlighted";
  p.Key(std::string(keyseq::kEnter));
  ASSERT_TRUE(p.WaitForTextAnywhere("INP 00", kTimeout)) << p.Dump();
  EXPECT_EQ(p.Columns(6, 12, 16), U"     ") << p.Dump();
  EXPECT_EQ(p.Columns(7, 12, 16), U"  F1 ") << p.Dump();
}

TEST(KeysE2E, NewMacroShowsThePublishedScreenAndBecomesTheCode) {
  Program p;
  p.OpenInputTable();
  p.Key("m");
  ASSERT_TRUE(p.WaitForText(15, "MAC# 1", kTimeout)) << p.Dump();
  const std::vector<std::string> macro = PublishedNewMacro();
  const std::u32string picture_row_2 = Utf8ToCodepoints(PublishedKeyboardPicture()[1]);
  for (int r = 14; r <= 24; ++r) {
    EXPECT_EQ(p.Columns(r, 7, 79), Utf8ToCodepoints(macro[static_cast<size_t>(r - 14)]))
        << p.Dump();
  }
  const std::u32string commands = Utf8ToCodepoints(macro[11]);
  EXPECT_EQ(p.Columns(25, 1, 74), commands.substr(0, 74)) << p.Dump();
  EXPECT_EQ(p.Columns(25, 76, 79), commands.substr(75, 4)) << p.Dump();
  EXPECT_EQ(p.Columns(2, 1, 77), picture_row_2);
  EXPECT_EQ(p.Cell(25, 1).bg, 7) << "key names are black on light grey";
  EXPECT_TRUE(p.CursorVisible());
  EXPECT_EQ(p.CursorRow(), 19);
  EXPECT_EQ(p.CursorColumn(), 18);

  p.Key(std::string(keyseq::kEnter));  // get key: the picker over the kept picture
  p.Key(std::string(keyseq::kEnter));  // takes Esc
  ASSERT_TRUE(p.WaitForText(19, "ESC", kTimeout)) << p.Dump();
  EXPECT_EQ(p.Columns(17, 18, 22), U"Make ");
  EXPECT_EQ(p.Columns(25, 76, 79), U" 327");
  EXPECT_EQ(p.Columns(2, 1, 77), picture_row_2) << "the picture stays";

  p.Key(std::string(keyseq::kEsc));
  ASSERT_TRUE(p.WaitForTextAnywhere("INP 00", kTimeout)) << p.Dump();
  EXPECT_EQ(p.Columns(6, 12, 16), U"Macro") << p.Dump();
  EXPECT_EQ(p.Columns(7, 12, 16), U" 1   ") << p.Dump();
}

}  // namespace
}  // namespace qt77::test
