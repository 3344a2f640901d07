// The macro editor: its screen, the memory count, and every key of its loop.
#include "tui/keys/macro_editor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/published_screens.h"
#include "support/session_fixture.h"
#include "tui/keys/key_picker.h"
#include "tui/screen.h"

namespace qt77 {
namespace {

using test::kDel;
using test::kDown;
using test::kEnterKey;
using test::kEscKey;
using test::kLeft;
using test::kRight;
using test::kUp;
using test::ScriptEnded;

// Each test gets a fresh terminal and session, but the Edit calls inside one test share them:
// macros, screen and beep count carry over, while the editor starts again at step 1 of the make
// line.
struct MacroEditor : ::testing::Test, test::SessionFixture {
  // Runs the editor on position p with `keys`; stops where the script ends.
  void Edit(int p, const std::vector<std::string>& keys) {
    // The whole script is queued first, since EditMacro keeps control until Esc leaves it. Without
    // that Esc the script runs dry, and the swallowed ScriptEnded leaves the screen as it stood at
    // that key wait, which is what the tests then read.
    for (const std::string& key : keys) terminal.Press(key);
    try {
      EditMacro(session, p);
    } catch (const ScriptEnded&) {
    }
  }
  // Slots 0 to 15 are the make list, 16 to 31 the break list. A slot holds 0 when empty, a key
  // number for a make, that number plus 128 for a break, or 500 plus the count for a delay: 5, 133
  // and 507 are make and break of key 5 and a delay of 7.
  MacroLists& Macro(int p) { return session.model.macros[static_cast<size_t>(p)]; }
  // The three lines of the cell at screen row `row` in step column c.
  std::vector<std::string> Cell(int row, int c) const {
    // Step columns count from 1 and are nine apart: c = 1 begins at 18, c = 7 at 72. Once the
    // editor has scrolled, c is the place in the window, not the step number.
    const int column = 9 * c + 9;
    return {Text(row, column, column + 4), Text(row + 1, column, column + 4),
            Text(row + 2, column, column + 4)};
  }
  std::vector<std::string> MakeCell(int c) const { return Cell(17, c); }
  std::vector<std::string> BreakCell(int c) const { return Cell(21, c); }
  std::string Mem() const { return Text(25, 76, 79); }
};

const std::vector<std::string> kEmptyCell = {"-----", " not ", " used"};

TEST_F(MacroEditor, NewMacroMatchesThePublishedScreen) {
  Edit(0, {});
  const std::vector<std::string> published = test::PublishedNewMacro();
  // The published lines for rows 14 to 24 begin at column 7 and are stored from index 0, hence r -
  // 14. They are converted because the screen holds one CP437 byte per cell.
  for (int r = 14; r <= 24; ++r) {
    EXPECT_EQ(Text(r, 7, 79), test::Utf8ToCp437(published[static_cast<size_t>(r - 14)]))
        << "row " << r;
  }
  EXPECT_EQ(Text(25, 1, 74), published[11].substr(0, 74));
  EXPECT_EQ(Mem(), " 330");
  for (int r = 1; r <= 13; ++r) EXPECT_EQ(Text(r, 1, 77), KeyboardPictureRow(r)) << "row " << r;
  EXPECT_TRUE(session.screen.CursorShown());
  EXPECT_EQ(session.screen.CursorRow(), 19);
  EXPECT_EQ(session.screen.CursorColumn(), 18);
  Edit(0, {kEnterKey});  // the key picker, over the editor's picture
  EXPECT_EQ(Text(24, 7, 79), test::Utf8ToCp437(published[10])) << "no picker prompt on row 24";
}

TEST_F(MacroEditor, ScreenColours) {
  Edit(0, {});
  const auto colour = [&](int r, int c) {
    // The qualified name is needed: inside a fixture test plain Cell finds the helper method,
    // which hides the type.
    const qt77::Cell& cell = session.screen.At(r, c);
    return std::pair<int, int>(cell.fg, cell.bg);
  };
  const std::pair<int, int> white{kWhite, kBlack}, yellow{kYellow, kBlack},
      grey{kLightGrey, kBlack}, key{kBlack, kLightGrey};
  EXPECT_EQ(colour(14, 7), white);
  EXPECT_EQ(colour(19, 79), white);
  EXPECT_EQ(colour(15, 8), yellow);   // MAC#
  EXPECT_EQ(colour(23, 14), yellow);  // BREAKS
  EXPECT_EQ(colour(15, 18), yellow);  // STEP
  EXPECT_EQ(colour(17, 18), grey);    // -----
  EXPECT_EQ(colour(23, 22), grey);
  EXPECT_EQ(colour(25, 1), key);   // +
  EXPECT_EQ(colour(25, 2), grey);  // " MAKE  "
  EXPECT_EQ(colour(25, 37), key);  // ENTER
  EXPECT_EQ(colour(25, 36), grey);
  EXPECT_EQ(colour(25, 74), grey);
  EXPECT_EQ(colour(24, 77), white);  // MEM
  EXPECT_EQ(colour(25, 79), white);
  EXPECT_EQ(colour(2, 1), grey);
}

TEST_F(MacroEditor, DrawsOverTheCallersScreenAndCleansUpOnEsc) {
  // With x in all 80 columns, the margins show which cells the editor leaves alone.
  for (int r = 1; r <= 25; ++r)
    session.screen.Locate(r, 1), session.screen.Write(std::string(80, 'x'));
  Macro(3)[0] = 5;
  const MacroLists before = Macro(3);
  Edit(3, {});
  EXPECT_EQ(Text(15, 8, 15), "MAC# 4  ");
  for (int r = 1; r <= 13; ++r) EXPECT_EQ(Text(r, 78, 80), "xxx") << "row " << r;
  for (int r = 14; r <= 24; ++r) {
    EXPECT_EQ(Text(r, 1, 6), "xxxxxx") << "row " << r;
    EXPECT_EQ(Text(r, 80, 80), "x") << "row " << r;
  }
  EXPECT_EQ(Text(25, 75, 75), "x");
  EXPECT_EQ(Text(25, 80, 80), "x");

  Edit(3, {kEscKey});
  // Leaving blanks the full width of rows 1 to 13 but only columns 1 to 79 below them, so the x in
  // column 80 survives there.
  for (int r = 1; r <= 13; ++r) EXPECT_EQ(Row(r), std::string(80, ' ')) << "row " << r;
  for (int r = 14; r <= 25; ++r) EXPECT_EQ(Row(r), std::string(79, ' ') + "x") << "row " << r;
  EXPECT_EQ(Macro(3), before) << "entering and leaving changes nothing";
  Edit(3, {kEnterKey, kEscKey});
  for (int r = 1; r <= 13; ++r)
    EXPECT_EQ(Text(r, 1, 77), KeyboardPictureRow(r)) << "the picker keeps the picture, row " << r;
}

TEST_F(MacroEditor, LastPositionIsMacroOneHundredFortyFour) {
  Edit(143, {});
  EXPECT_EQ(Text(15, 8, 15), "MAC# 144");
}

struct CostCase {
  const char* what;
  std::map<int, int> slots;  // slot -> step of position 0
  int free;
};

TEST_F(MacroEditor, MemoryCountsWhatThePackedMacrosTake) {
  // A macro with steps to count takes two length bytes, plus one unit for a key step and two for a
  // delay, so a first make step costs 3 and leaves 327. Each list is counted up to its first empty
  // slot: with slots 0, 2, 16 and 18 filled only 0 and 16 count, 2 + 1 + 1 = 4, which leaves 326.
  const std::vector<CostCase> cases = {
      {"nothing", {}, 330},
      {"first make step", {{0, 5}}, 327},
      {"first make step a delay", {{0, 520}}, 326},
      {"a further step", {{0, 5}, {1, 6}}, 326},
      {"a further delay", {{0, 5}, {1, 501}}, 325},
      {"the long delay 500", {{0, 5}, {1, 500}}, 325},
      {"make and break", {{0, 5}, {16, 133}}, 326},
      {"a break delay", {{0, 5}, {16, 510}}, 325},
      {"break list alone: its length bytes too", {{16, 133}}, 327},
      {"break list alone, two steps", {{16, 133}, {17, 510}}, 325},
      {"a step after an empty step", {{2, 31}}, 330},
      {"the lists end at their first empty step", {{0, 5}, {2, 6}, {16, 7}, {18, 8}}, 326},
  };
  for (const CostCase& c : cases) {
    MacroLists lists{};
    for (auto [slot, step] : c.slots) lists[static_cast<size_t>(slot)] = static_cast<int16_t>(step);
    session.model.macros[0] = lists;
    EXPECT_EQ(MacroMemoryFree(session.model), c.free) << c.what;
  }
}

TEST_F(MacroEditor, MemoryCountsEveryPositionAndIsShownCutToZero) {
  Macro(0)[0] = 5;
  Macro(143)[0] = 6;                 // counted whatever its code holds
  session.model.macros[144][0] = 7;  // no such position
  session.model.codes[143] = 0;
  EXPECT_EQ(MacroMemoryFree(session.model), 324);
  Edit(0, {});
  EXPECT_EQ(Mem(), " 324");
  // Twenty full macros take 32 steps plus 2 length bytes each, and position 143 still takes its 3.
  // MacroMemoryFree reports the negative result, -353; only the display stops at 0.
  for (int p = 0; p < 20; ++p) {
    for (int slot = 0; slot < 32; ++slot) Macro(p)[static_cast<size_t>(slot)] = 1;
  }
  EXPECT_EQ(MacroMemoryFree(session.model), 330 - 20 * 34 - 3);
  Edit(1, {});
  EXPECT_EQ(Mem(), "   0");
}

TEST_F(MacroEditor, StepCellsShowMakeBreakDelayAndEmpty) {
  struct StepCase {
    int value;
    std::vector<std::string> lines;
  };
  // A make of 14 shows the words "not used" under Make, where an empty step has dashes. 159 is 128
  // + 31, the break of A. 756 and 500 are two stored forms of the same delay, 256.
  const std::vector<StepCase> cases = {
      {0, kEmptyCell},
      {16, {"Make ", "     ", " TAB "}},
      {30, {"Make ", "CAPS ", "LOCK "}},
      {159, {"Break", "     ", "  A  "}},
      {14, {"Make ", " not ", " used"}},
      {501, {"Delay", "x10ms", "   1 "}},
      {599, {"Delay", "x10ms", "  99 "}},
      {756, {"Delay", "x10ms", " 256 "}},
      {500, {"Delay", "x10ms", " 256 "}},
  };
  for (const StepCase& c : cases) {
    session.screen.Locate(5, 30);
    ShowStepCell(session, c.value);
    EXPECT_EQ(Text(5, 30, 34), c.lines[0]) << c.value;
    EXPECT_EQ(Text(6, 30, 34), c.lines[1]) << c.value;
    EXPECT_EQ(Text(7, 30, 34), c.lines[2]) << c.value;
  }
}

TEST_F(MacroEditor, StepAfterAnEmptyStepIsShownButNotCounted) {
  Macro(0)[2] = 31;
  Edit(0, {});
  EXPECT_EQ(MakeCell(3), (std::vector<std::string>{"Make ", "     ", "  A  "}));
  EXPECT_EQ(MakeCell(1), kEmptyCell);
  EXPECT_EQ(Mem(), " 330");
}

TEST_F(MacroEditor, RightArrowScrollsUntilStepSixteenAndStopsThere) {
  for (int k = 0; k < 16; ++k) Macro(0)[static_cast<size_t>(k)] = static_cast<int16_t>(k + 2);
  Edit(0, std::vector<std::string>(6, kRight));
  EXPECT_EQ(session.screen.CursorColumn(), 72);
  EXPECT_EQ(Text(15, 18, 24), "STEP  1");

  // Six Rights reach the seventh cell, nine more scroll the window from steps 1 to 7 on to steps
  // 10 to 16, and the last three must do nothing.
  std::vector<std::string> keys(6 + 9 + 3, kRight);
  Edit(0, keys);
  EXPECT_EQ(session.screen.CursorColumn(), 72);
  EXPECT_EQ(session.screen.CursorRow(), 19);
  EXPECT_EQ(Text(15, 18, 24), "STEP 10");
  EXPECT_EQ(Text(15, 63, 69), "STEP 15");
  EXPECT_EQ(Text(15, 72, 78), "STEP 16");
  EXPECT_EQ(MakeCell(7), (std::vector<std::string>{"Make ", "     ", "  Q  "})) << "key 17";
  EXPECT_EQ(MakeCell(1), (std::vector<std::string>{"Make ", "  )  ", "  0  "})) << "key 11";

  // Six Lefts take the cursor from cell 7 to cell 1 without scrolling; only the seventh moves the
  // window back, to steps 9 to 15.
  keys.insert(keys.end(), 6, kLeft);
  Edit(0, keys);
  EXPECT_EQ(session.screen.CursorColumn(), 18) << "Left walks back to column 1 first";
  EXPECT_EQ(Text(15, 18, 24), "STEP 10");
  keys.push_back(kLeft);
  Edit(0, keys);
  EXPECT_EQ(Text(15, 18, 24), "STEP  9");
  EXPECT_EQ(Text(15, 72, 78), "STEP 15");

  Edit(0, std::vector<std::string>(3, kLeft));
  EXPECT_EQ(Text(15, 18, 24), "STEP  1") << "a fresh entry starts at step 1; Left stays";
  EXPECT_EQ(session.screen.CursorColumn(), 18);
}

TEST_F(MacroEditor, UpAndDownSwitchBetweenTheLines) {
  Edit(0, {kDown});
  EXPECT_EQ(session.screen.CursorRow(), 23);
  Edit(0, {kDown, kDown});
  EXPECT_EQ(session.screen.CursorRow(), 23);
  Edit(0, {kDown, kUp, kUp});
  EXPECT_EQ(session.screen.CursorRow(), 19);
  Edit(0, {kDown, kEscKey});
  Edit(0, {});
  EXPECT_EQ(session.screen.CursorRow(), 19) << "every entry starts on the make line";
}

TEST_F(MacroEditor, DelRemovesTheStepAndMovesTheRestOfItsListUp) {
  // Del on step 1 turns 5, 6, 507 into 6, 507, 0: the list closes up and its freed slot becomes 0.
  // The break steps must keep their slots, as the two lists shift separately.
  Macro(0)[0] = 5, Macro(0)[1] = 6, Macro(0)[2] = 507;
  Macro(0)[16] = 133, Macro(0)[17] = 134;
  Edit(0, {kDel});
  EXPECT_EQ(Macro(0)[0], 6);
  EXPECT_EQ(Macro(0)[1], 507);
  EXPECT_EQ(Macro(0)[2], 0);
  EXPECT_EQ(Macro(0)[16], 133) << "the break list is not touched";
  EXPECT_EQ(Macro(0)[17], 134);
  EXPECT_EQ(MakeCell(2)[0], "Delay");
  EXPECT_EQ(MakeCell(3), kEmptyCell);

  Edit(0, {kDown, kRight, kDel});
  EXPECT_EQ(Macro(0)[16], 133);
  EXPECT_EQ(Macro(0)[17], 0);
  EXPECT_EQ(Macro(0)[0], 6);

  for (int slot = 0; slot < 16; ++slot) Macro(1)[static_cast<size_t>(slot)] = 1;
  // Fifteen Rights lead to step 16, the last slot of the make list, where no later step can move
  // up. The window then shows steps 10 to 16, which puts it in cell 7.
  std::vector<std::string> keys(15, kRight);
  keys.push_back(kDel);
  Edit(1, keys);
  EXPECT_EQ(Macro(1)[14], 1);
  EXPECT_EQ(Macro(1)[15], 0) << "Del on step 16 empties it";
  EXPECT_EQ(MakeCell(7), kEmptyCell);
}

TEST_F(MacroEditor, DelOnAnEmptyStepPullsTheLaterStepsUp) {
  Macro(0)[2] = 31;
  Edit(0, {kDel});
  EXPECT_EQ(Macro(0)[1], 31);
  EXPECT_EQ(Macro(0)[2], 0);
}

TEST_F(MacroEditor, PlusAndMinusTurnOnlyKeySteps) {
  struct RetypeCase {
    int step;
    const char* key;
    int after;
  };
  // The two keys set a direction, they do not toggle: + takes 128 off a break (254 to 126), - adds
  // it to a make (5 to 133), and a step already turned that way stays. Empty steps and delays have
  // no direction and pass unchanged.
  const std::vector<RetypeCase> cases = {
      {133, "+", 5},   {5, "+", 5},   {510, "+", 510}, {0, "+", 0},
      {500, "+", 500}, {5, "-", 133}, {126, "-", 254}, {133, "-", 133},
      {510, "-", 510}, {0, "-", 0},   {254, "+", 126},
  };
  for (const RetypeCase& c : cases) {
    Macro(0)[0] = static_cast<int16_t>(c.step);
    Edit(0, {c.key});
    EXPECT_EQ(Macro(0)[0], c.after) << c.key << " on " << c.step;
  }
  Macro(0)[0] = 31;
  Edit(0, {"-"});
  EXPECT_EQ(MakeCell(1)[0], "Break");
}

struct DelayCase {
  std::string typed;
  int stored;
  const char* shown;
};

// An empty or zero entry becomes 1, stored as 501. An entry of 256 is stored as 756 but a larger
// one as 500, though both show 256. For 1234 the field ends up as 124, stored as 624.
TEST_F(MacroEditor, DelayEntryIsBroughtIntoOneTo256) {
  // The field is three wide: a fourth digit replaces the third.
  const std::vector<DelayCase> cases = {
      {"", 501, "   1 "},    {"0", 501, "   1 "},   {"000", 501, "   1 "}, {"7", 507, "   7 "},
      {"256", 756, " 256 "}, {"300", 500, " 256 "}, {"999", 500, " 256 "}, {"1234", 624, " 124 "},
  };
  for (const DelayCase& c : cases) {
    Macro(0)[0] = 0;
    std::vector<std::string> keys = {"d"};
    for (char ch : c.typed) keys.emplace_back(1, ch);
    keys.push_back(kEnterKey);
    Edit(0, keys);
    EXPECT_EQ(Macro(0)[0], c.stored) << "typed " << c.typed;
    EXPECT_EQ(MakeCell(1), (std::vector<std::string>{"Delay", "x10ms", c.shown})) << c.typed;
  }
}

TEST_F(MacroEditor, DelayFieldSitsInTheCellAndEscKeepsTheStep) {
  Macro(0)[16] = 133;
  // The script stops in the middle of typing, so the field is seen open. Its entry part begins at
  // column 19, which puts the cursor at 20 after one digit.
  Edit(0, {kDown, "D", "4"});
  EXPECT_EQ(Text(21, 18, 22), "DELAY");
  EXPECT_EQ(Text(22, 18, 22), "x10ms");
  EXPECT_EQ(Text(23, 18, 22), " 4   ");
  EXPECT_EQ(session.screen.At(21, 18).fg, kWhite);
  EXPECT_EQ(session.screen.At(23, 19).bg, kLightGrey) << "the entry field";
  EXPECT_EQ(session.screen.CursorColumn(), 20);

  Edit(0, {kDown, "D", "4", "2", kEscKey});
  EXPECT_EQ(Macro(0)[16], 133);
  EXPECT_EQ(BreakCell(1), (std::vector<std::string>{"Break", "  $  ", "  4  "}));
  Edit(0, {kDown, "D", "4", "2", kEnterKey});
  EXPECT_EQ(Macro(0)[16], 542);
  EXPECT_EQ(MakeCell(1), kEmptyCell);
}

TEST_F(MacroEditor, EnterStoresThePickedKeyAsMakeOrBreak) {
  session.PickerRow = 4, session.PickerPosition = 2;  // A
  Edit(0, {kDown, kEnterKey, kEnterKey});
  EXPECT_EQ(Macro(0)[16], 159);
  EXPECT_EQ(BreakCell(1), (std::vector<std::string>{"Break", "     ", "  A  "}));
  for (int r = 1; r <= 13; ++r) EXPECT_EQ(Text(r, 1, 77), KeyboardPictureRow(r)) << "row " << r;
  EXPECT_EQ(session.screen.CursorRow(), 23) << "the editor goes on";
  EXPECT_EQ(terminal.beeps(), 0);

  // The picker opens on the key taken last, A, so one Right reaches S. On the make line the key is
  // stored without the 128.
  Edit(0, {kEnterKey, kRight, kEnterKey});
  EXPECT_EQ(Macro(0)[0], 32);  // S
  EXPECT_EQ(MakeCell(1), (std::vector<std::string>{"Make ", "     ", "  S  "}));

  Edit(0, {kEnterKey, kLeft, kEscKey, kRight});
  EXPECT_EQ(Macro(0)[0], 32) << "Esc in the picker changes nothing";
  EXPECT_EQ(session.screen.CursorColumn(), 27) << "and the editor goes on";
}

// With position 0 holding two make steps, the macros use up the 330 units.
void FillMemory(Session& s) {
  // Position 0 takes 2 + 2 = 4 units, positions 1 to 9 are full at 34 each, 306 together, and
  // position 10 takes 18 + 2 = 20: exactly 330.
  s.model.macros[0][0] = 5, s.model.macros[0][1] = 6;
  for (int p = 1; p <= 10; ++p) {
    for (int slot = 0; slot < (p < 10 ? 32 : 18); ++slot)
      s.model.macros[static_cast<size_t>(p)][static_cast<size_t>(slot)] = 2;
  }
}

TEST_F(MacroEditor, ExhaustedMemoryRefusesNewStepsButNotTheOtherKeys) {
  FillMemory(session);
  ASSERT_EQ(MacroMemoryFree(session.model), 0);
  // A delay is refused before its field opens, while Enter is refused only after a key has been
  // picked.
  Edit(0, {"d"});
  EXPECT_EQ(terminal.beeps(), 1);
  EXPECT_EQ(MakeCell(1)[0], "Make ") << "no delay field";
  EXPECT_EQ(session.screen.CursorRow(), 19);

  Edit(0, {kRight, kRight, kEnterKey, kEnterKey});
  EXPECT_EQ(terminal.beeps(), 2) << "the picker runs, then the beep";
  EXPECT_EQ(HighlightedKey(session), 110);
  Edit(0, {kEnterKey, kEnterKey});
  EXPECT_EQ(terminal.beeps(), 3);
  EXPECT_EQ(Macro(0)[0], 5) << "not even a replacement is stored";
  EXPECT_EQ(Macro(0)[2], 0);

  Edit(0, {"-"});
  EXPECT_EQ(Macro(0)[0], 133);
  Edit(0, {"+", kRight, kDel});
  EXPECT_EQ(Macro(0)[0], 5);
  EXPECT_EQ(Macro(0)[1], 0);
  EXPECT_EQ(terminal.beeps(), 3);
  EXPECT_EQ(Mem(), "   1");

  // Deleting step 2 has just freed one unit. The editor asks for one free unit, not for the size
  // of the new step, so this delay of 2 units is stored and the count ends at -1, shown as 0.
  Edit(0, {kRight, "d", "9", kEnterKey});
  EXPECT_EQ(Macro(0)[1], 509) << "one unit free is enough to store";
  EXPECT_EQ(MacroMemoryFree(session.model), -1);
  EXPECT_EQ(Mem(), "   0");
}

}  // namespace
}  // namespace qt77
