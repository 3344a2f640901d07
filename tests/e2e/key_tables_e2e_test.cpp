// The real program in a pseudo-terminal: a 2 by 3 matrix made with the
// configuration editor, then the matrix key table editor with the keyboard
// picture, the key picker and the macro editor.
#include <gtest/gtest.h>

#include "support/pty_app.h"

namespace qt77::test {
namespace {

constexpr int kTimeout = 5000;

// The keyboard picture exactly as the program draws it on rows 1 to 13.
const char* const kKeyboardPicture[] = {
    "█████████████████████████████████████████████████████████████████████████████",
    "██Esc██ F1█ F2█ F3█ F4██ F5█ F6█ F7█ F8██ F9█F10█F11█F12██PrS█ScL█Pau████████",
    "█████████████████████████████████████████████████████████████████████████████",
    "██~`█!1█@2█#3█$4█%5█^6█&7█*8█(9█)0█_-█+=█|\\█BS███INS█HOM█PgU██NuL█ /█ *█ -███",
    "█████████████████████████████████████████████████████████████████████████████",
    "██TAB█ Q█ W█ E█ R█ T█ Y█ U█ I█ O█ P█{[█}]████████Del█End█PgD███ 7█ 8█ 9██████",
    "█████████████████████████████████████████████████████████████████████████████",
    "██Cap██ A█ S█ D█ F█ G█ H█ J█ K█ L█:;█\"'██Enter█████████████████ 4█ 5█ 6█ +███",
    "█████████████████████████████████████████████████████████████████████████████",
    "██L Shf█ Z█ X█ C█ V█ B█ N█ M█<,█>.█?/█R ShF█████████ ↑ ████████ 1█ 2█ 3██████",
    "█████████████████████████████████████████████████████████████████████████████",
    "██L Ctrl██L Alt███  SPACE  ███R Alt██R Ctrl█████ ← █ ↓ █ → ████  0  █ .█En███",
    "█████████████████████████████████████████████████████████████████████████████",
};

// Rows 14 to 25 of the macro editor on a new macro of position 0, columns 7
// to 79 (row 25 from column 1).
const char* const kNewMacroScreen[] = {
    "╔════════╦════════╦════════╦════════╦════════╦════════╦════════╦════════╗",
    "║MAC# 1  ║ STEP  1║ STEP  2║ STEP  3║ STEP  4║ STEP  5║ STEP  6║ STEP  7║",
    "╠════════╬════════╬════════╬════════╬════════╬════════╬════════╬════════╣",
    "║ WHEN   ║ -----  ║ -----  ║ -----  ║ -----  ║ -----  ║ -----  ║ -----  ║",
    "║ INPUT  ║  not   ║  not   ║  not   ║  not   ║  not   ║  not   ║  not   ║",
    "║ MADE   ║  used  ║  used  ║  used  ║  used  ║  used  ║  used  ║  used  ║",
    "╠════════╬════════╬════════╬════════╬════════╬════════╬════════╬════════╣",
    "║ WHEN   ║ -----  ║ -----  ║ -----  ║ -----  ║ -----  ║ -----  ║ -----  ║",
    "║ INPUT  ║  not   ║  not   ║  not   ║  not   ║  not   ║  not   ║  not   ║",
    "║ BREAKS ║  used  ║  used  ║  used  ║  used  ║  used  ║  used  ║  used  ║",
    "╚════════╩════════╩════════╩════════╩════════╩════════╩════════╩══════MEM",
    "+ MAKE  - BREAK  DEL = REMOVE STEP  ENTER = GET KEY  D = DELAY  ESC = DONE  330",
};

std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

struct Program : PtyApp {
  Program() : PtyApp({QT77_CONFIG_BIN}) {}

  bool AtMenu() {
    return WaitUntil(
        [&] {
          return CursorRow() == 8 && CursorColumn() == 65 &&
                 Row(18).find("Q - Exit Program") != std::string::npos;
        },
        kTimeout);
  }
  // Columns first..last of a row as code points.
  std::u32string Columns(int row, int first, int last) const {
    return RowCodepoints(row).substr(static_cast<size_t>(first - 1),
                                     static_cast<size_t>(last - first + 1));
  }
  // Two matrix rows on pins A and B, three columns on C, D and E, through
  // the configuration editor; then the matrix table.
  void OpenTwoByThreeMatrix() {
    ASSERT_TRUE(AtMenu()) << Dump();
    Key("c");
    Key("0");
    Key("2");
    Key(keyseq::kEnter);
    Key("0");
    Key("3");
    Key(keyseq::kEnter);
    Key(keyseq::kEsc, 150);
    ASSERT_TRUE(AtMenu()) << Dump();
    ASSERT_NE(Row(8).find("Number of Cols =  3"), std::string::npos) << Dump();
    Key("m");
    ASSERT_TRUE(WaitForText(1, "   EDIT PC KEYCODE TABLE", kTimeout)) << Dump();
    ASSERT_TRUE(WaitForText(14, "╚════════╩════════╩════════╝", kTimeout)) << Dump();
  }
  void ExpectKeyboardPicture() {
    for (int r = 1; r <= 13; ++r) {
      EXPECT_EQ(Columns(r, 1, 77), Decode(kKeyboardPicture[r - 1])) << "row " << r << "\n"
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
            Decode("     Use the arrow keys to select key, then press <Enter>" +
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
  EXPECT_EQ(p.Columns(24, 7, 75),
            Decode("[ <ENTER> to change, <0> for not used, <M> for Macro, <Esc> to exit ]"));
  EXPECT_EQ(p.CursorRow(), 7);
  EXPECT_EQ(p.CursorColumn(), 21);
  EXPECT_TRUE(p.CursorVisible());

  p.Key("0");
  EXPECT_EQ(p.Columns(6, 21, 25), U" not ");
  EXPECT_EQ(p.Columns(7, 21, 25), U" used");
  p.Key(keyseq::kEsc, 150);
  ASSERT_TRUE(p.AtMenu()) << p.Dump();
  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
}

TEST(KeyTablesE2E, NewMacroScreenAndAMacroCrossing) {
  Program p;
  p.OpenTwoByThreeMatrix();
  p.Key("m");
  ASSERT_TRUE(p.WaitForText(25, "ESC = DONE  330", kTimeout)) << p.Dump();
  p.ExpectKeyboardPicture();
  for (int r = 14; r <= 24; ++r) {
    EXPECT_EQ(p.Columns(r, 7, 79), Decode(kNewMacroScreen[r - 14])) << "row " << r << "\n"
                                                                    << p.Dump();
  }
  EXPECT_EQ(p.Columns(25, 1, 79), Decode(kNewMacroScreen[11])) << p.Dump();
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
  ASSERT_TRUE(p.AtMenu()) << p.Dump();
}

}  // namespace
}  // namespace qt77::test
