// The option editor over the scripted terminal: the list as drawn, the value
// steps and their linked rules, the mode change question, the selection and
// the help panels.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/session_fixture.h"
#include "tui/main_screen.h"
#include "tui/options/option_editor.h"
#include "tui/options/option_help.h"
#include "tui/options/option_rows.h"

namespace qt77::test {
namespace {

// The option rows that can be selected, in the order Down visits them.
const std::vector<int> kSelectable = {1, 2, 4, 5, 7, 9, 11, 13, 14, 15};

// Draws the configuration table first, so the editor has something on the left to replace. One
// session lasts the whole test: what one run edits is the starting state of the next.
class OptionsTest : public ::testing::Test {
 protected:
  OptionsTest() { DrawConfigTable(s); }

  // Down presses from row 1 to `row`.
  static std::vector<std::string> Select(int row) {
    // The number of Downs is the row's index in kSelectable: row 7 stands at index 4 and gets
    // four. This holds for a run that starts on row 1, as a fresh entry does.
    std::vector<std::string> keys;
    for (int r : kSelectable) {
      if (r == row) break;
      keys.push_back(kDown);
    }
    return keys;
  }
  void Press(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) f.terminal.Press(k);
  }
  // Runs the editor over the keys typed so far; true if it ended (on Esc).
  bool Run() {
    // The scripted terminal throws ScriptEnded when the editor asks for a key and none is left.
    // Catching it leaves the screen as it stood while the editor waited, so a test can look at the
    // cursor, the help panel or an open question before Esc clears them.
    try {
      EXPECT_EQ(EditOptions(s).entry, MenuEntry::MenuRedraw);
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }
  void Edit(const std::vector<std::string>& keys) {
    // Esc follows the given keys, so these must leave the editor where Esc ends it. With the Y/N
    // question still open Esc would be dropped, the script would run out and the expectation would
    // fail.
    Press(keys);
    f.terminal.Press(kEscKey);
    EXPECT_TRUE(Run()) << "the editor did not end on Esc";
  }
  // The value text of option row n: the black-on-grey cells from column 26.
  std::string Value(int row) const {
    std::string text;
    // Reading stops at the first cell whose background is not grey, so the padding blanks of a
    // value are kept and a spacer or a value without text gives an empty string. Column 39 is the
    // box's right border.
    for (int c = 26; c <= 39 && s.screen.At(5 + row, c).bg == 7; ++c) {
      text.push_back(static_cast<char>(s.screen.CharAt(5 + row, c)));
    }
    return text;
  }
  // The option row whose label is white; 0 if none, -1 if several.
  int HighlightedRow() const {
    int found = 0;
    for (int row = 1; row <= 15; ++row) {
      // A second white label turns the result to -1, and further ones keep it there because found
      // is no longer 0.
      if (IsSpacerRow(row) || s.screen.At(5 + row, 6).fg != 15) continue;
      found = found == 0 ? row : -1;
    }
    return found;
  }
  bool CodesAll(int value) const {
    for (int p = 0; p <= 478; ++p) {
      if (s.model.codes[p] != value) return false;
    }
    return true;
  }

  SessionFixture f;
  // A reference into f, so f has to stay declared above it: members are initialised in declaration
  // order.
  Session& s = f.session;
};

TEST_F(OptionsTest, TheListAsDrawnFromTheDefaults) {
  Run();
  EXPECT_EQ(f.Text(4, 15, 27), "SETUP OPTIONS");
  EXPECT_EQ(s.screen.At(4, 15).fg, 14);
  // 218 and 217 are the top left and bottom right corners of a single-line frame in code page 437.
  // The box spans rows 5 to 21, which puts option row n on screen row 5 + n.
  EXPECT_EQ(s.screen.CharAt(5, 4), 218);
  EXPECT_EQ(s.screen.CharAt(21, 39), 217);
  EXPECT_EQ(f.Text(22, 7, 34), "\x18 SELECT \x19        \x1b CHANGE \x1a");
  EXPECT_EQ(s.screen.At(22, 7).fg, 14);
  const std::map<int, std::pair<std::string, std::string>> rows = {
      {1, {"KEYBOARD OUTPUT TO: ", "COMPUTER    "}},
      {2, {"KEYBD  MAKE/BREAK : ", "MAKE/BREAK"}},
      {3, {"  ", ""}},
      {4, {"SWITCHES/KEYPAD TO: ", "COMPUTER   "}},
      {5, {"QT77   MAKE/BREAK : ", "MAKE/BREAK"}},
      {6, {"  ", ""}},
      {7, {"RS-232 TO COMPUTER: ", "DISABLED   "}},
      {8, {"  ", ""}},
      {9, {"BAUD RATE SETTING : ", " 9600"}},
      {10, {"  ", ""}},
      {11, {"COMPUTER TYPE     : ", "AT"}},
      {12, {"  ", ""}},
      {13, {"TYPEMATIC FUNCTION: ", "DISABLED"}},
      {14, {"TYPEMATIC DELAY   : ", " .50"}},
      {15, {"TYPEMATIC INTERVAL: ", "10.9"}},
  };
  for (const auto& [row, texts] : rows) {
    // The last column is 5 plus the length: a label of 20 characters covers columns 6 to 25 and
    // ends right before the value.
    EXPECT_EQ(f.Text(5 + row, 6, 5 + static_cast<int>(texts.first.size())), texts.first) << row;
    EXPECT_EQ(Value(row), texts.second) << row;
  }
  EXPECT_EQ(s.screen.At(7, 26).fg, 0);
  EXPECT_EQ(HighlightedRow(), 1);
  EXPECT_EQ(s.screen.At(7, 6).fg, 7) << "other labels stay light grey";
  EXPECT_EQ(s.screen.CursorRow(), 6);
  EXPECT_EQ(s.screen.CursorColumn(), 26);
  EXPECT_TRUE(s.screen.CursorShown());
  EXPECT_EQ(s.SidePanelShown, SidePanel::OptionList);
  EXPECT_EQ(s.screen.CharAt(23, 4), ' ') << "the configuration table was cleared away";
}

// Bytes a case does not name keep the session's defaults, and an empty want map checks nothing on
// that side. A case without steps tests how a stored value is shown.
struct StepCase {
  const char* name;
  std::map<int, int> bytes;  // option bytes set before the run
  int row;
  std::vector<std::string> steps;
  std::map<int, std::string> want_text;  // option row -> value text
  std::map<int, int> want_bytes;
};
// googletest finds this by argument-dependent lookup, so it must stay in StepCase's namespace.
// Failure messages then show the name instead of a dump of the struct.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// OptionsTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class OptionSteps : public OptionsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(OptionSteps, LeftAndRightStepTheValue) {
  const StepCase& c = GetParam();
  // Set before the editor opens, since the list is drawn from the model. DelayRight shows two
  // options sharing a byte: in 128 + 43, bits 5 and 6 hold delay 1 (.50) and the low five bits
  // interval 11. Right makes the delay 2 (.75), giving 64 + 11 = 75, with the interval and bit 7
  // untouched.
  for (const auto& [address, value] : c.bytes) s.model.working[address] = value;
  Press(Select(c.row));
  Edit(c.steps);
  // Linked rows are checked by text as well: moving row 1 to COMPUTER turns row 2 to MAKE/BREAK by
  // setting bit 4 (16) of byte 507, and row 2 then refuses to change.
  for (const auto& [row, text] : c.want_text) EXPECT_EQ(Value(row), text) << "row " << row;
  for (const auto& [address, value] : c.want_bytes) {
    EXPECT_EQ(s.model.working[address], value) << "byte " << address;
  }
  EXPECT_EQ(f.terminal.beeps(), 0);
}

const std::string L = kLeft, R = kRight, D = kDown, U = kUp, E = kEnterKey;

// Row 1 is the top two bits of byte 506. From the default 160 (2, COMPUTER), Right gives 224 (3,
// KEY #), 96 (1, ASCII), then 160 again; 0 is outside the cycle, reads as ASCII and steps right to
// 1 or left to 3. Row 7 is bits 2 and 3 and cycles through 0 to 2; 3 reads as KEY # and steps to 0
// or 2. Intervals count down: Right takes the low five bits of byte 504 from 11 to 10, and from 0
// round to 31.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionSteps,
    ::testing::Values(
        // Row 1, keyboard output: COMPUTER forces make and break codes.
        StepCase{
            "OutputRightOnce", {}, 1, {R}, {{1, "RS-232 KEY #"}, {2, "MAKE/BREAK"}}, {{506, 224}}},
        StepCase{"OutputRightTwice",
                 {},
                 1,
                 {R, R},
                 {{1, "RS-232 ASCII"}, {2, "MAKE/BREAK"}},
                 {{506, 96}}},
        StepCase{"OutputRightThrice", {}, 1, {R, R, R}, {{1, "COMPUTER    "}}, {{506, 160}}},
        StepCase{"OutputLeft", {}, 1, {L}, {{1, "RS-232 ASCII"}}, {{506, 96}}},
        StepCase{"OutputKeyNumberToAsciiKeepsMakeOnly",
                 {{506, 0xE0}, {507, 0}},
                 1,
                 {R},
                 {{1, "RS-232 ASCII"}, {2, "MAKE ONLY "}},
                 {{507, 0}}},
        StepCase{"OutputToComputerSetsMakeBreak",
                 {{506, 0xE0}, {507, 0}},
                 1,
                 {R, R},
                 {{1, "COMPUTER    "}, {2, "MAKE/BREAK"}},
                 {{507, 16}}},
        StepCase{"OutputZeroShownAsAsciiStepsRightToOne",
                 {{506, 0x20}},
                 1,
                 {R},
                 {{1, "RS-232 ASCII"}},
                 {{506, 0x60}}},
        StepCase{"OutputZeroStepsLeftToThree",
                 {{506, 0x20}},
                 1,
                 {L},
                 {{1, "RS-232 KEY #"}},
                 {{506, 0xE0}}},
        StepCase{"OutputKeepsTheUneditedBits", {{506, 0xA3}}, 1, {R}, {}, {{506, 0xE3}}},
        // Row 2, keyboard make/break: fixed while the keyboard goes to the computer.
        StepCase{"KeyboardMakeBreakFixedForComputer",
                 {},
                 2,
                 {L, R, L},
                 {{2, "MAKE/BREAK"}},
                 {{507, 16}}},
        StepCase{
            "KeyboardMakeBreakToggles", {{506, 0xE0}}, 2, {L}, {{2, "MAKE ONLY "}}, {{507, 0}}},
        StepCase{"KeyboardMakeBreakTogglesBack",
                 {{506, 0xE0}},
                 2,
                 {L, R},
                 {{2, "MAKE/BREAK"}},
                 {{507, 16}}},
        StepCase{"KeyboardMakeBreakSetFromMakeOnly",
                 {{507, 0xE0}},
                 2,
                 {R},
                 {{2, "MAKE/BREAK"}},
                 {{507, 0xF0}}},
        // Row 5, header make/break: changes only while the inputs go to the port.
        StepCase{
            "HeaderMakeBreakFixedForComputer", {}, 5, {L, R}, {{5, "MAKE/BREAK"}}, {{506, 160}}},
        StepCase{"HeaderMakeBreakTogglesForPort",
                 {{506, 0xB0}},
                 5,
                 {L},
                 {{4, "RS-232 PORT"}, {5, "MAKE ONLY "}},
                 {{506, 0x90}}},
        StepCase{"HeaderMakeBreakTogglesBackForPort",
                 {{506, 0x90}},
                 5,
                 {R},
                 {{5, "MAKE/BREAK"}},
                 {{506, 0xB0}}},
        // Row 7, RS-232 input mode.
        StepCase{"SerialInputRight", {}, 7, {R}, {{7, "ASCII INPUT"}}, {{506, 164}}},
        StepCase{"SerialInputRightTwice", {}, 7, {R, R}, {{7, "KEY # INPUT"}}, {{506, 168}}},
        StepCase{"SerialInputLeftWraps", {}, 7, {L}, {{7, "KEY # INPUT"}}, {{506, 168}}},
        StepCase{"SerialInputRightWrapsToDisabled",
                 {{506, 168}},
                 7,
                 {R},
                 {{7, "DISABLED   "}},
                 {{506, 160}}},
        StepCase{"SerialInputThreeShownAsKeyNumber", {{506, 172}}, 7, {}, {{7, "KEY # INPUT"}}, {}},
        StepCase{"SerialInputThreeStepsRightToZero",
                 {{506, 172}},
                 7,
                 {R},
                 {{7, "DISABLED   "}},
                 {{506, 160}}},
        StepCase{"SerialInputThreeStepsLeftToTwo",
                 {{506, 172}},
                 7,
                 {L},
                 {{7, "KEY # INPUT"}},
                 {{506, 168}}},
        // Row 9, baud rate.
        StepCase{"BaudRight", {}, 9, {R}, {{9, "19200"}}, {{505, 14}}},
        StepCase{"BaudWrapsRight", {{505, 14}}, 9, {R}, {{9, "  300"}}, {{505, 8}}},
        StepCase{"BaudWrapsLeft", {{505, 8}}, 9, {L}, {{9, "19200"}}, {{505, 14}}},
        StepCase{"BaudSevenHasNoText", {{505, 0xFF}}, 9, {}, {{9, ""}}, {}},
        StepCase{"BaudSevenStepsRightToZero", {{505, 0xFF}}, 9, {R}, {{9, "  300"}}, {{505, 0xF8}}},
        StepCase{"BaudSevenStepsLeftToSix", {{505, 0xFF}}, 9, {L}, {{9, "19200"}}, {{505, 0xFE}}},
        // Rows 11 and 13, toggles.
        StepCase{"ComputerType", {}, 11, {L}, {{11, "XT"}}, {{507, 144}}},
        StepCase{"ComputerTypeBack", {}, 11, {R, R}, {{11, "AT"}}, {{507, 16}}},
        StepCase{"TypematicFunction", {}, 13, {R}, {{13, "ENABLED "}}, {{507, 80}}},
        StepCase{"TypematicFunctionBack", {{507, 80}}, 13, {L}, {{13, "DISABLED"}}, {{507, 16}}},
        // Row 14, typematic delay; bit 7 of its byte stays.
        StepCase{"DelayRight", {{504, 128 + 43}}, 14, {R}, {{14, " .75"}}, {{504, 128 + 75}}},
        StepCase{"DelayWrapsRight", {{504, 96}}, 14, {R}, {{14, " .25"}}, {{504, 0}}},
        StepCase{"DelayLeft", {}, 14, {L}, {{14, " .25"}}, {{504, 11}}},
        StepCase{"DelayWrapsLeft", {{504, 11}}, 14, {L}, {{14, "1.00"}}, {{504, 107}}},
        // Row 15, typematic interval: Right repeats faster.
        StepCase{"IntervalRight", {}, 15, {R}, {{15, "12.0"}}, {{504, 42}}},
        StepCase{"IntervalLeft", {}, 15, {L}, {{15, "10.0"}}, {{504, 44}}},
        StepCase{"IntervalWrapsRight", {{504, 32}}, 15, {R}, {{15, " 2.0"}}, {{504, 63}}},
        StepCase{
            "IntervalWrapsLeft", {{504, 63 + 128}}, 15, {L}, {{15, "30.0"}}, {{504, 32 + 128}}},
        StepCase{"IntervalNearTheSlowEnd", {{504, 30}}, 15, {}, {{15, " 2.1"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, ConfirmedRoutingChangesResetTheCodeTable) {
  // Marks that show how far the reset reaches: entry 0 must be overwritten, entry 479 and the
  // macro must survive.
  s.model.codes[0] = 33;
  s.model.codes[479] = 7;
  s.model.macros[3][0] = 12;
  Press(Select(4));
  // Sets bit 4 of the routing byte and leaves bit 5 (make and break) as it was: 0xA0 becomes 0xB0.
  // The confirmed change to the port fills the codes with 240.
  Edit({R, "Y"});
  EXPECT_EQ(Value(4), "RS-232 PORT");
  EXPECT_EQ(Value(5), "MAKE/BREAK");
  EXPECT_EQ(s.model.working[kRoutingSettings], 0xB0);
  EXPECT_TRUE(CodesAll(240));
  EXPECT_EQ(s.model.codes[479], 7) << "only entries 0..478 are reset";
  EXPECT_EQ(s.model.macros[3][0], 12) << "macros stay";
  EXPECT_EQ(s.model.working[kPinAssignment], kPinCodes[0]);

  Press(Select(5));
  // With the inputs on the port, row 5 can change: 0xB0 becomes 0x90. The way back to the computer
  // then has to set bit 5 again.
  Edit({L});
  EXPECT_EQ(Value(5), "MAKE ONLY ");

  Press(Select(4));
  // 0x90 becomes 0xA0: bit 4 is cleared and bit 5 set, as the computer setting comes with make and
  // break codes. The fill is now 0.
  Edit({L, "y"});
  EXPECT_EQ(Value(4), "COMPUTER   ");
  EXPECT_EQ(Value(5), "MAKE/BREAK");
  EXPECT_EQ(s.model.working[kRoutingSettings], 0xA0);
  EXPECT_TRUE(CodesAll(0));
}

TEST_F(OptionsTest, TheWarningAsksAndWaits) {
  Press(Select(4));
  Press({R});
  // No answer is queued, so the run stops inside the question and its text stays on the screen.
  EXPECT_FALSE(Run());
  EXPECT_EQ(f.Text(22, 5, 71),
            "*** WARNING! - Changing this setting will clear the matrix and *** ");
  EXPECT_EQ(f.Text(23, 5, 72),
            "discrete key code tables. Are you sure you want to change it? (Y/N) ");
  EXPECT_EQ(s.screen.At(22, 5).fg, 15);
  EXPECT_EQ(s.screen.At(23, 72).fg, 15);
  EXPECT_EQ(s.screen.CursorRow(), 23);
  EXPECT_EQ(s.screen.CursorColumn(), 73);
  EXPECT_TRUE(s.screen.CursorShown());
}

TEST_F(OptionsTest, TheWarningTakesOnlyYOrNAndLeavesTheSelection) {
  s.model.codes[5] = 9;
  Press(Select(4));
  // The question has to drop these keys until the n. Had Esc closed it, Enter, Up and Down would
  // have left the selection on row 5.
  Press({R, kEscKey, kEnterKey, kUp, kDown, L, R, "x", kF1, "n"});
  Edit({});
  EXPECT_EQ(s.model.working[kRoutingSettings], 160);
  EXPECT_EQ(s.model.codes[5], 9);
  EXPECT_EQ(HighlightedRow(), 4) << "the answer moves no selection";
  // The key hints return over the question: 2 blanks, 28 characters of hints and 38 blanks cover
  // its 68 cells.
  EXPECT_EQ(f.Text(22, 5, 72), "  \x18 SELECT \x19        \x1b CHANGE \x1a" + std::string(38, ' '));
  EXPECT_EQ(f.Text(23, 5, 74), std::string(70, ' '));

  Press(Select(4));
  Edit({R, "N", kDown});
  EXPECT_EQ(HighlightedRow(), 5) << "after the answer the keys work as before";
}

TEST_F(OptionsTest, RoutingWithBothBitsClearSetsOnlyTheSerialBit) {
  // Neither bit 4 nor bit 5 is set here. The step must not switch on make and break along the way,
  // so row 5 reads MAKE ONLY.
  s.model.working[kRoutingSettings] = 0x80;
  Press(Select(4));
  Edit({L, "Y"});
  EXPECT_EQ(s.model.working[kRoutingSettings], 0x90);
  EXPECT_EQ(Value(4), "RS-232 PORT");
  EXPECT_EQ(Value(5), "MAKE ONLY ");
  EXPECT_TRUE(CodesAll(240));
}

struct SelectCase {
  const char* name;
  std::vector<std::string> keys;
  int want_row;
};
void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class OptionSelection : public OptionsTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(OptionSelection, SpacersAreSkippedAndTheEndsWrap) {
  const SelectCase& c = GetParam();
  Press(c.keys);
  Run();
  EXPECT_EQ(HighlightedRow(), c.want_row);
  EXPECT_EQ(s.screen.CursorRow(), 5 + c.want_row);
  EXPECT_EQ(s.screen.CursorColumn(), 26);
  EXPECT_EQ(f.terminal.beeps(), 0);
}

// Seven Downs from row 1 visit 2, 4, 5, 7, 9, 11 and 13; seven Ups wrap to 15 and go on through
// 14, 13, 11, 9 and 7 to 5.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionSelection,
    ::testing::Values(SelectCase{"DownFromTwoGivesFour", {D, D}, 4},
                      SelectCase{"UpFromSevenGivesFive", {D, D, D, D, U}, 5},
                      SelectCase{"UpFromOneGivesFifteen", {U}, 15},
                      SelectCase{"DownFromFifteenGivesOne", {U, D}, 1},
                      SelectCase{"DownOverEverySpacer", {D, D, D, D, D, D, D}, 13},
                      SelectCase{"UpOverEverySpacer", {U, U, U, U, U, U, U}, 5},
                      SelectCase{"EnterActsLikeDown", {E, E, E}, 5},
                      SelectCase{
                          "OtherKeysAreDropped", {"a", "H", kF1, kF2, kBackspaceKey, kDel}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, TheHelpPanelIsFramedOnceAndFollowsTheSelection) {
  Run();
  EXPECT_EQ(s.screen.CharAt(6, 41), 218);
  EXPECT_EQ(s.screen.CharAt(20, 73), 217);
  EXPECT_EQ(f.Text(7, 42, 72), "  * KEYBOARD DATA DIRECTION *  ");
  EXPECT_EQ(f.Text(19, 42, 72), " to the QT77 serial port.      ");
  EXPECT_EQ(s.screen.At(7, 42).fg, 14);

  // Moves within the run redraw the text; a new entry frames the panel again.
  Press({D, D, D, D, D});
  Edit({});
  s.screen.Locate(6, 41);
  // A mark over the blanked frame corner: if the next entry did not frame the panel again, it
  // would still be there.
  s.screen.WriteChar('#');
  Press({D});
  Run();
  EXPECT_EQ(s.screen.CharAt(6, 41), 218);
  EXPECT_EQ(f.Text(7, 42, 72), "   * KEYBOARD MAKE / BREAK *   ");
  EXPECT_EQ(HighlightedRow(), 2);
}

TEST_F(OptionsTest, ShowOptionHelpFramesOnlyTheFirstTime) {
  // The caller keeps this state between calls. It records that the frame is drawn and which row is
  // highlighted, so the second call can skip the frame and turn row 7's label grey.
  HelpPanelState panel;
  ShowOptionHelp(s, 7, panel);
  EXPECT_EQ(s.screen.CharAt(6, 41), 218);
  EXPECT_EQ(f.Text(17, 42, 72), " the equivalent signals. The   ");
  EXPECT_EQ(panel.highlighted_row, 7);
  EXPECT_TRUE(panel.drawn);
  EXPECT_TRUE(s.screen.CursorShown());

  s.screen.Locate(6, 41);
  s.screen.WriteChar('#');
  ShowOptionHelp(s, 9, panel);
  EXPECT_EQ(s.screen.CharAt(6, 41), '#') << "the frame is not drawn again";
  EXPECT_EQ(f.Text(7, 42, 72), "    * BAUD RATE SETTING *      ");
  EXPECT_EQ(f.Text(16, 42, 72), std::string(31, ' ')) << "the two-blank line";
  EXPECT_EQ(f.Text(17, 42, 72), " The QT77 serial port uses 8   ");
  EXPECT_EQ(s.screen.At(12, 6).fg, 7) << "row 7's label back in light grey";
  EXPECT_EQ(s.screen.At(14, 6).fg, 15) << "row 9's label in white";
  EXPECT_EQ(f.Text(14, 6, 24), "BAUD RATE SETTING :");
}

TEST_F(OptionsTest, HelpPanelTitlesOfEveryOption) {
  const std::map<int, std::string> titles = {
      {1, "  * KEYBOARD DATA DIRECTION * "},  {2, "   * KEYBOARD MAKE / BREAK *  "},
      {4, "  * QT77 I/O CLOSURE TO.... * "},  {5, "  * I/O CLOSURE MAKE/BREAK *  "},
      {7, "    * RS-232 TO COMPUTER *    "},  {9, "    * BAUD RATE SETTING *     "},
      {11, "      * COMPUTER TYPE *       "}, {13, "    * TYPEMATIC FUNCTION *    "},
      {14, "     * TYPEMATIC DELAY *      "}, {15, "    * TYPEMATIC INTERVAL *    "}};
  for (int row = 1; row <= 15; ++row) {
    if (IsSpacerRow(row)) {
      EXPECT_EQ(OptionHelpLine(row, 0), "") << row;
      continue;
    }
    EXPECT_EQ(OptionHelpLine(row, 0), titles.at(row)) << row;
    for (int line = 0; line < 13; ++line) {
      // A blank line within a text is stored as blanks, because an empty string means no help, as
      // on spacer rows. The 13 lines fill screen rows 7 to 19, and 30 characters leave one free
      // column inside the frame.
      EXPECT_FALSE(OptionHelpLine(row, line).empty()) << row << " " << line;
      EXPECT_LE(OptionHelpLine(row, line).size(), 30u) << row << " " << line;
    }
  }
}

TEST(OptionRows, EachRowIsALabelledOptionOrABlankSpacer) {
  const std::set<int> spacers = {3, 6, 8, 10, 12};
  ConfigModel m;
  // The value check below needs a model whose options have a text; a baud code of 7, for instance,
  // would give an empty one.
  ResetImage(m);
  for (int row = 1; row <= 15; ++row) {
    const bool spacer = spacers.count(row) == 1;
    EXPECT_EQ(IsSpacerRow(row), spacer) << row;
    EXPECT_EQ(OptionHelp(row) == nullptr, spacer) << row;
    EXPECT_EQ(OptionValueText(m, row).empty(), spacer) << row;
    EXPECT_EQ(OptionLabel(row).size(), spacer ? 1u : 19u) << row;
    EXPECT_EQ(OptionChangeAsksFirst(row), row == 4) << "only the switches row clears the tables";
  }
  // One step outside the list at either end. Such rows count as spacers, but their label is empty
  // where a listed spacer's has one character.
  for (int row : {0, 16}) {
    EXPECT_TRUE(IsSpacerRow(row)) << row;
    EXPECT_EQ(OptionLabel(row), "") << row;
    const auto before = m.working;
    StepOption(m, row, true);
    EXPECT_EQ(m.working, before) << "a row outside the list changes nothing";
  }
}

TEST_F(OptionsTest, MovingFromFifteenToOneSwapsOnlyThoseTwoLabels) {
  // Up wraps to 15 and Down wraps back, so row 15 has been white and must be grey again.
  Press({U, D});
  Run();
  for (int row = 2; row <= 15; ++row) {
    if (!IsSpacerRow(row)) {
      EXPECT_EQ(s.screen.At(5 + row, 6).fg, 7) << row;
    }
  }
  EXPECT_EQ(s.screen.At(6, 6).fg, 15);
  // The label ends at column 24 and a blank follows at 25; looking there catches a repaint that
  // stops short.
  EXPECT_EQ(s.screen.At(20, 24).fg, 7) << "the whole label of row 15";
  EXPECT_EQ(s.screen.At(20, 25).fg, 7);
}

TEST_F(OptionsTest, EscBlanksTheHelpPanelAndKeepsTheList) {
  Edit({});
  // The blanked area takes in the frame, columns 41 and 73 as well as rows 6 and 20.
  for (int r = 6; r <= 20; ++r) EXPECT_EQ(f.Text(r, 41, 73), std::string(33, ' ')) << r;
  EXPECT_EQ(Value(1), "COMPUTER    ");
  EXPECT_EQ(s.SidePanelShown, SidePanel::OptionList);

  // Entered again over the list: drawn over it without blanking the panel.
  s.screen.Locate(23, 38);
  // The first entry cleared the table from this row. The mark outlives the second entry, which
  // finds the list already shown and skips that clearing.
  s.screen.WriteChar('#');
  Edit({});
  EXPECT_EQ(s.screen.CharAt(23, 38), '#');

  // Through the menu: O redraws the menu afterwards; a full redraw brings back
  // the table on a blank panel.
  f.terminal.Type("o");
  // The editor hands back MenuEntry::MenuRedraw on Esc, so the menu must reappear on the right,
  // where the help panel stood.
  f.terminal.Press(kEscKey);
  f.RunMenu();
  EXPECT_EQ(f.Text(8, 43, 63), "ENTER YOUR SELECTION:");
  EXPECT_EQ(s.SidePanelShown, SidePanel::OptionList);
  // Drawing the table over the list must blank the list first, or its title on row 4 and parts of
  // its box would show through.
  DrawConfigTable(s);
  EXPECT_EQ(f.Text(4, 15, 27), std::string(13, ' '));
  EXPECT_EQ(s.screen.CharAt(21, 39), ' ') << "the option box's corner is gone";
}

}  // namespace
}  // namespace qt77::test
