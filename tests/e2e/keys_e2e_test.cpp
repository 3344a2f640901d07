// The real program in a pseudo-terminal: the keyboard picture of the key
// picker and the new-macro screen as a user sees them, reached from the
// discrete input table, and an input's code set through each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pty_app.h"

namespace qt77::test {
namespace {

constexpr int kTimeout = 5000;

// The published picture, rows 1 to 13 from column 1.
const std::vector<std::string> kPicture = {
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

// The published new macro of position index 0, rows 14 to 24 from column 7,
// then row 25 from column 1.
const std::vector<std::string> kNewMacro = {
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

std::u32string Codepoints(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(length);
  }
  return out;
}

struct Program : PtyApp {
  Program() : PtyApp({QT77_CONFIG_BIN}) {}
  // The main menu, then the discrete input table (24 inputs at start-up).
  void OpenInputTable() {
    ASSERT_TRUE(WaitForTextAnywhere("Q - Exit Program", kTimeout)) << Dump();
    Key("I");
    ASSERT_TRUE(WaitForTextAnywhere("INP 00", kTimeout)) << Dump();
  }
  // Columns first..last of a row.
  std::u32string Columns(int row, int first, int last) const {
    return RowCodepoints(row).substr(static_cast<size_t>(first - 1),
                                     static_cast<size_t>(last - first + 1));
  }
};

TEST(KeysE2E, PickerShowsThePublishedPictureAndSetsTheCode) {
  Program p;
  p.OpenInputTable();
  p.Key(std::string(keyseq::kEnter));
  ASSERT_TRUE(p.WaitForText(24, "Use the arrow keys to select key, then press <Enter>", kTimeout))
      << p.Dump();
  for (int r = 1; r <= 13; ++r) {
    EXPECT_EQ(p.Columns(r, 1, 77), Codepoints(kPicture[static_cast<size_t>(r - 1)])) << p.Dump();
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
  for (int r = 14; r <= 24; ++r) {
    EXPECT_EQ(p.Columns(r, 7, 79), Codepoints(kNewMacro[static_cast<size_t>(r - 14)])) << p.Dump();
  }
  const std::u32string commands = Codepoints(kNewMacro[11]);
  EXPECT_EQ(p.Columns(25, 1, 74), commands.substr(0, 74)) << p.Dump();
  EXPECT_EQ(p.Columns(25, 76, 79), commands.substr(75, 4)) << p.Dump();
  EXPECT_EQ(p.Columns(2, 1, 77), Codepoints(kPicture[1]));
  EXPECT_EQ(p.Cell(25, 1).bg, 7) << "key names are black on light grey";
  EXPECT_TRUE(p.CursorVisible());
  EXPECT_EQ(p.CursorRow(), 19);
  EXPECT_EQ(p.CursorColumn(), 18);

  p.Key(std::string(keyseq::kEnter));  // get key: the picker over the kept picture
  p.Key(std::string(keyseq::kEnter));  // takes Esc
  ASSERT_TRUE(p.WaitForText(19, "ESC", kTimeout)) << p.Dump();
  EXPECT_EQ(p.Columns(17, 18, 22), U"Make ");
  EXPECT_EQ(p.Columns(25, 76, 79), U" 327");
  EXPECT_EQ(p.Columns(2, 1, 77), Codepoints(kPicture[1])) << "the picture stays";

  p.Key(std::string(keyseq::kEsc));
  ASSERT_TRUE(p.WaitForTextAnywhere("INP 00", kTimeout)) << p.Dump();
  EXPECT_EQ(p.Columns(6, 12, 16), U"Macro") << p.Dump();
  EXPECT_EQ(p.Columns(7, 12, 16), U" 1   ") << p.Dump();
}

}  // namespace
}  // namespace qt77::test
