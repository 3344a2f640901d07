// The configuration editor over the scripted terminal: count rules, pin
// letters, field order, Esc, the help box and the side panel.
#include "tui/config/config_editor.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/session_fixture.h"
#include "tui/main_screen.h"

namespace qt77::test {
namespace {

// Drives the configuration editor with scripted keys, then checks both the model and the cells it
// drew. A test puts counts or pins into the model, queues keys and runs the editor; the
// parameterized suites for counts and pin letters share this fixture. Keys must be queued before
// the editor starts, because it reads them as it runs. Where a test needs the screen as it stands
// during editing, it leaves out the Esc and catches the ScriptEnded that stops the editor at its
// next read.
class ConfigEditorTest : public ::testing::Test {
 protected:
  ConfigEditorTest() { DrawConfigTable(s); }

  // Writes the counts straight to the model, past the editor's rules, so a test can start from a
  // half matrix such as 0 by 5. The redraw keeps the screen in step with the model.
  void SetCounts(int rows, int columns) {
    s.model.working[kRowCount] = static_cast<int16_t>(rows);
    s.model.working[kColumnCount] = static_cast<int16_t>(columns);
    DrawConfigTable(s);
  }
  // Runs the editor over `keys` followed by Esc; the editor must return.
  MenuEntry Edit(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) f.terminal.Press(k);
    f.terminal.Press(kEscKey);
    // Starts as a value the tests do not expect, so a run that never returns cannot pass for
    // MenuRedraw.
    MenuEntry entry = MenuEntry::Exit;
    try {
      entry = EditConfiguration(s).entry;
    } catch (const ScriptEnded&) {
      ADD_FAILURE() << "the editor did not end on Esc";
    }
    return entry;
  }
  int Rows() const { return s.model.RowCount(); }
  int Columns() const { return s.model.ColumnCount(); }

  SessionFixture f;
  // Refers into `f`, so it must stay declared after it: members are initialized in declaration
  // order.
  Session& s = f.session;
};

struct CountCase {
  const char* name;
  int rows, columns;  // before
  int field;          // 0 rows, 1 columns
  const char* typed;
  int want_rows, want_columns;
};
// googletest finds this by the argument's namespace and prints the case name instead of raw bytes,
// so it must stay in the namespace of CountCase.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class CountRules : public ConfigEditorTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountRules, TypedCountIsAppliedWithTheMatrixRules) {
  const CountCase& c = GetParam();
  SetCounts(c.rows, c.columns);
  std::vector<std::string> keys;
  // Editing starts on the row count; one Enter with nothing typed moves on to the column count.
  if (c.field == 1) keys.push_back(kEnterKey);
  for (const char* p = c.typed; *p; ++p) keys.emplace_back(1, *p);
  keys.push_back(kEnterKey);
  EXPECT_EQ(Edit(keys), MenuEntry::MenuRedraw);
  EXPECT_EQ(Rows(), c.want_rows);
  EXPECT_EQ(Columns(), c.want_columns);
  EXPECT_EQ(f.Text(7, 6, 24), "Number of Rows = " + TwoCellCount(c.want_rows));
  EXPECT_EQ(f.Text(8, 6, 24), "Number of Cols = " + TwoCellCount(c.want_columns));
  // Rows, columns and inputs share 24 pins: 18 rows and 6 columns leave 0 inputs, 8 and 4 leave
  // 12.
  const int inputs = 24 - c.want_rows - c.want_columns;
  // The line ends in a blank that erases the second digit of a longer count.
  EXPECT_EQ(f.Text(9, 6, 24), ("# of Discretes = " + std::to_string(inputs) + "  ").substr(0, 19));
}

// A typed digit replaces one cell of the two-cell field, so "1" over " 8" reads 18, and 8 columns
// are then cut to 24 - 18 = 6. "5" over " 8" reads 58, which is out of range and leaves 8 by 4.
// The names become test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    ConfigEditor, CountRules,
    ::testing::Values(CountCase{"OneBeforeEightGivesEighteenAndColumnsGiveWay", 8, 8, 0, "1", 18,
                                6},
                      CountCase{"FiveBeforeEightReadsFiftyEightAndIsIgnored", 8, 4, 0, "5", 8, 4},
                      CountCase{"ZeroFiveGivesFive", 8, 4, 0, "05", 5, 4},
                      CountCase{"ZeroZeroClearsTheMatrix", 4, 4, 0, "00", 0, 0},
                      CountCase{"ColumnsWithoutRowsGetOneRow", 0, 0, 1, "05", 1, 5},
                      CountCase{"TwentyRowsLeaveFourOfTenColumns", 5, 10, 0, "20", 20, 4},
                      CountCase{"TwentyThreeRowsGetOneColumn", 0, 0, 0, "23", 23, 1},
                      CountCase{"TwentyThreeColumnsGetOneRow", 0, 0, 1, "23", 1, 23},
                      CountCase{"TwentyFourIsIgnored", 3, 4, 1, "24", 3, 4},
                      CountCase{"IgnoredCountStillMendsAHalfMatrix", 0, 5, 0, "99", 0, 0},
                      CountCase{"ZeroColumnsClearTheRows", 6, 2, 1, "00", 0, 0},
                      CountCase{"ACountTakesDigitsOnly", 8, 4, 0, "x-1", 18, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// An applied count would have mended 0 by 5 to 0 by 0, as the ignored 99 does above, so the
// surviving 5 columns show that moving through the fields applies nothing.
TEST_F(ConfigEditorTest, EnterUpOrDownWithoutTypingAppliesNothing) {
  SetCounts(0, 5);  // a half matrix, as a file might hold it
  Edit({kEnterKey, kUp, kDown, kDown, kRight});
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Columns(), 5);
}

TEST_F(ConfigEditorTest, CountsChangeRolesButMoveNoPinAndNoCode) {
  s.model.codes[7] = 55;
  Edit({"0", "2", kEnterKey, "0", "3", kEnterKey});
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Columns(), 3);
  // Slot n still holds the nth pin code: only the label of a slot depends on the counts. With 2
  // rows and 3 columns, slots 0-1 are rows, 2-4 columns and 5-23 the 19 inputs, INP 00 to INP 18.
  for (int slot = 0; slot < 24; ++slot) EXPECT_EQ(s.model.working[480 + slot], kPinCodes[slot]);
  EXPECT_EQ(s.model.codes[7], 55);
  EXPECT_EQ(f.Text(11, 6, 19), "ROW 00=PIN   A");
  EXPECT_EQ(f.Text(12, 6, 19), "ROW 01=PIN   B");
  EXPECT_EQ(f.Text(13, 6, 19), "COL 00=PIN   C");
  EXPECT_EQ(f.Text(15, 6, 19), "COL 02=PIN   E");
  EXPECT_EQ(f.Text(16, 6, 19), "INP 00=PIN   F");
  EXPECT_EQ(f.Text(22, 21, 34), "INP 18=PIN   X");
}

struct LetterCase {
  char typed;
  int want_code;
  char shown;
};
void PrintTo(const LetterCase& c, std::ostream* os) { *os << "'" << c.typed << "'"; }

class PinLetters : public ConfigEditorTest, public ::testing::WithParamInterface<LetterCase> {};

TEST_P(PinLetters, TypedCharacterSelectsItsPinOrPinA) {
  const LetterCase& c = GetParam();
  // Pin K is neither the slot's usual pin B nor the fallback A, so a letter that was not stored
  // would show.
  s.model.working[kPinAssignment + 1] = kPinCodes[10];  // slot 1 on pin K
  // Three Enters pass the row count, the column count and slot 0, which lands on slot 1, drawn in
  // row 12.
  Edit({kEnterKey, kEnterKey, kEnterKey, std::string(1, c.typed), kEnterKey});
  EXPECT_EQ(s.model.working[kPinAssignment + 1], c.want_code);
  const Cell& cell = s.screen.At(12, 19);
  EXPECT_EQ(cell.ch, c.shown);
  EXPECT_EQ(cell.fg, 0);
  EXPECT_EQ(cell.bg, 7);
  EXPECT_EQ(s.model.working[kPinAssignment], kPinCodes[0]) << "slot 0 passed untyped";
}

INSTANTIATE_TEST_SUITE_P(ConfigEditor, PinLetters,
                         ::testing::Values(LetterCase{'b', 68, 'B'}, LetterCase{'B', 68, 'B'},
                                           LetterCase{'x', 16, 'X'}, LetterCase{'q', 23, 'Q'},
                                           LetterCase{'Y', 69, 'A'}, LetterCase{'y', 69, 'A'},
                                           LetterCase{'z', 69, 'A'}, LetterCase{'7', 69, 'A'},
                                           LetterCase{'-', 69, 'A'}),
                         CaseName());

TEST_F(ConfigEditorTest, ATypedBlankKeepsThePin) {
  // Pin D tells a kept pin from the fallback: a blank handled like '7' or '-' would give pin A.
  s.model.working[kPinAssignment] = kPinCodes[3];
  DrawConfigTable(s);
  Edit({kEnterKey, kEnterKey, " ", kEnterKey});
  EXPECT_EQ(s.model.working[kPinAssignment], kPinCodes[3]);
  EXPECT_EQ(s.screen.CharAt(11, 19), 'D');
}

TEST_F(ConfigEditorTest, APinFieldIsOneCellWide) {
  Edit({kEnterKey, kEnterKey, "b", "c", kEnterKey});
  EXPECT_EQ(s.model.working[kPinAssignment], kPinCodes[2]) << "the last letter typed, pin C";
  EXPECT_EQ(s.screen.CharAt(11, 19), 'C');
  EXPECT_EQ(s.screen.CharAt(11, 20), ' ') << "nothing is typed past the cell";
}

TEST_F(ConfigEditorTest, UpFromTheRowCountWrapsToSlot23AndDownWrapsBack) {
  // With no Esc queued, the script ends while the editor waits on slot 23, so the cursor still
  // marks that field.
  f.terminal.Press(kUp);
  try {
    EditConfiguration(s);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(s.screen.CursorRow(), 22);
  EXPECT_EQ(s.screen.CursorColumn(), 34);
  EXPECT_TRUE(s.screen.CursorShown());

  // A new run starts on the row count again. Up wraps to slot 23, Down wraps back, and "03" sets 3
  // rows, which brings the columns from 0 to the 1 a matrix needs. The 23 expected below is the
  // code of pin Q, as in the letter cases, and only by chance equals the slot number.
  Edit({kUp, "q", kDown, "0", "3", kEnterKey});
  EXPECT_EQ(s.model.working[kPinAssignment + 23], 23) << "pin Q";
  EXPECT_EQ(s.screen.CharAt(22, 34), 'Q');
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(Columns(), 1);
}

TEST_F(ConfigEditorTest, EscAfterTypingStoresNothingAndShowsTheStoredValue) {
  SetCounts(8, 4);
  // Enter here would have stored 18; Esc drops the digit and puts " 8" back on the screen.
  EXPECT_EQ(Edit({"1"}), MenuEntry::MenuRedraw);
  EXPECT_EQ(Rows(), 8);
  EXPECT_EQ(f.Text(7, 23, 24), " 8");

  Edit({kEnterKey, kEnterKey, "c"});
  EXPECT_EQ(s.model.working[kPinAssignment], kPinCodes[0]);
  EXPECT_EQ(s.screen.CharAt(11, 19), 'A');
}

TEST_F(ConfigEditorTest, HelpBoxIsShownWhileEditingAndBlankedAfter) {
  // One Enter and no Esc stops the editor on its second field with the help box still drawn.
  f.terminal.Press(kEnterKey);
  try {
    EditConfiguration(s);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(s.screen.CharAt(8, 38), 218);
  EXPECT_EQ(s.screen.CharAt(22, 70), 217);
  EXPECT_EQ(f.Text(9, 39, 69), "    EDIT THE CONFIGURATION     ");
  EXPECT_EQ(f.Text(11, 39, 69), " First define the # of Columns ");
  EXPECT_EQ(f.Text(12, 39, 48), " and Rows.");
  EXPECT_EQ(f.Text(14, 39, 69), " Next assign the QT-77 pin to  ");
  EXPECT_EQ(f.Text(15, 39, 69), " be used for that Row, Column  ");
  EXPECT_EQ(f.Text(16, 39, 69), " or Input. (Use pin names A-X) ");
  EXPECT_EQ(f.Text(21, 39, 66), "   <Press Esc When Finished>");
  EXPECT_EQ(s.screen.At(9, 43).fg, 14);
  EXPECT_EQ(s.screen.CursorRow(), 8) << "the second field, the column count";
  EXPECT_EQ(s.screen.CursorColumn(), 23);

  // This run ends on Esc, which must blank the whole box, frame included: rows 8 to 22, columns 38
  // to 70, 33 cells each.
  Edit({});
  for (int r = 8; r <= 22; ++r) EXPECT_EQ(f.Text(r, 38, 70), std::string(33, ' ')) << r;
  EXPECT_EQ(s.SidePanelShown, SidePanel::ConfigTable);
}

TEST_F(ConfigEditorTest, ThroughTheMenuTheOptionListGivesWayToTheTable) {
  f.terminal.Type("o");
  f.terminal.Press(kEscKey);
  // The menu takes the "c" and opens the editor, which reads "04" from the same queue as the row
  // count.
  f.terminal.Type("c04");
  f.terminal.Press(kEnterKey);
  f.terminal.Press(kEscKey);
  f.RunMenu();
  EXPECT_EQ(Rows(), 4);
  EXPECT_EQ(s.SidePanelShown, SidePanel::ConfigTable);
  EXPECT_EQ(f.Text(4, 2, 39), std::string(38, ' ')) << "no SETUP OPTIONS title is left";
  EXPECT_EQ(f.Text(5, 4, 28), "      CONFIGURATION TABLE");
  EXPECT_EQ(f.Text(8, 43, 63), "ENTER YOUR SELECTION:") << "the menu is drawn again";
  EXPECT_EQ(s.screen.CursorRow(), 8);
  EXPECT_EQ(s.screen.CursorColumn(), 65);
}

}  // namespace
}  // namespace qt77::test
