// The matrix key table editor and the discrete input table editor over a
// scripted terminal: the grid and its windows, scrolling, the cell actions,
// the RS-232 code entry box and the notices shown instead of an editor.
#include "tui/tables/key_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "support/published_screens.h"
#include "support/session_fixture.h"
#include "tui/menu_loop.h"
#include "tui/screen.h"

namespace qt77::test {
namespace {

// resize both fills and cuts, so the result is 80 bytes whatever the input. Text with box
// characters has to go through Utf8ToCp437 first: in UTF-8 such a character takes three bytes, and
// the padding would then be counted wrongly.
std::string Pad(std::string text) {
  text.resize(80, ' ');
  return text;
}

// The top line of a grid of `columns` code columns beside the header column.
std::string GridTop(int columns) {
  // The bytes are already code page 437, so the result must not be converted again. For 7 code
  // columns the line is 1 + 7 * 9 + 9 = 73 characters long, and callers pad it to the full row.
  std::string line = "\xC9";
  for (int t = 0; t < columns; ++t) line += std::string(8, '\xCD') + "\xCB";
  return line + std::string(8, '\xCD') + "\xBB";
}

// A single-line frame line of the status box, 20 columns.
std::string StatusBoxLine(const char* left, const char* right) {
  // The bars are joined as UTF-8 and converted once together with the two ends, so 1 + 18 + 1
  // characters become 20 bytes, matching screen columns 60 to 79.
  std::string middle;
  for (int n = 0; n < 18; ++n) middle += "─";
  return Utf8ToCp437(left + middle + right);
}

// Both help lines are the form without a scroll arrow. Tests whose window has more below put the
// arrow byte at index 3, which is screen column 4.
const std::string kPcHelp =
    Pad("      [ <ENTER> to change, <0> for not used, <M> for Macro, <Esc> to exit ]");
const std::string kRs232Help =
    Pad("         [ <ENTER> to change key,  <0> for not used,  <Esc> to exit ]");

// A session whose matrix size and code mode a test sets, with the editors
// run until their script ends.
struct TableFixture : SessionFixture {
  // The flag is sticky: once a key wait has shown the macro editor, later waits on the grid do not
  // clear it. A test that runs an editor twice has to reset it in between. The hook holds this, so
  // a copied fixture would still report to the original one.
  TableFixture() {
    terminal.on_key_wait = [this](const TextScreen& screen) {
      macro_editor_ran = macro_editor_ran || screen.Text(15, 8, 11) == "MAC#";
    };
  }
  // The macro editor's screen was up at a key wait.
  bool macro_editor_ran = false;
  // Only the working image is changed. The numbering of cells depends on the column count, as
  // position = row * columns + column, so set the size before working out an index for Code.
  void Size(int rows, int columns) {
    session.model.working[kRowCount] = static_cast<int16_t>(rows);
    session.model.working[kColumnCount] = static_cast<int16_t>(columns);
  }
  // The mode bit is set before the code table is reset. Tests that plant codes of their own do it
  // after this call, because the reset acts on the same table.
  void Rs232() {
    session.model.working[kRoutingSettings] |= kRs232CodesBit;
    ResetCodeTable(session.model);
  }
  // The editor's result, or nothing when the script ended inside it.
  std::optional<MenuEntry> Run(CommandEnd (*editor)(Session&)) {
    // The scripted terminal throws when its keys run out, which unwinds the editor without any
    // leaving action. The screen and the model stay as they were at that last key wait, and that
    // is the state most tests here inspect.
    try {
      return editor(session).entry;
    } catch (const ScriptEnded&) {
      return std::nullopt;
    }
  }
  std::optional<MenuEntry> Matrix() { return Run(EditMatrixTable); }
  std::optional<MenuEntry> Inputs() { return Run(EditInputTable); }
  // A count of 0 queues nothing, which the scroll tables use to look at the starting window.
  void Press(const std::string& key, int times = 1) {
    for (int n = 0; n < times; ++n) terminal.Press(key);
  }
  int16_t& Code(int position) { return session.model.codes[position]; }
  const Cell& At(int row, int column) const { return session.screen.At(row, column); }
  std::pair<int, int> Cursor() const {
    return {session.screen.CursorRow(), session.screen.CursorColumn()};
  }
};

// ---- the notices shown instead of an editor -----------------------------

struct NoticeCase {
  int rows, columns;
  std::string counts;
};

// Each case runs the editor twice. The first run has no keys and stops at the notice, so the box
// can be read. The second gets a key and must take the box away again.
TEST(MatrixTable, NoMatrixNoticeUnlessBothCountsAreAtLeastOne) {
  // A received image may carry one count 0 and the other not: such a grid has
  // no cells, so the editor stays closed, as it does for counts that do not
  // fit the 24 pins.
  for (const NoticeCase& c :
       {NoticeCase{0, 0, "ROWS=0,COLS=0"}, NoticeCase{0, 3, "ROWS=0,COLS=3"},
        NoticeCase{5, 0, "ROWS=5,COLS=0"}, NoticeCase{23, 23, "ROWS=23,COLS=23"}}) {
    SCOPED_TRACE(c.counts);
    TableFixture f;
    // The menu is drawn first so that rows 7 to 25 have content to compare with; on a blank screen
    // an editor that wiped everything would pass the last loop.
    f.RunMenu();
    f.Size(c.rows, c.columns);
    const TextScreen before = f.session.screen;
    EXPECT_FALSE(f.Matrix().has_value()) << "waits for a key";
    EXPECT_EQ(f.terminal.beeps(), 1);
    EXPECT_FALSE(f.session.screen.CursorShown());
    EXPECT_EQ(f.Text(2, 60, 79), StatusBoxLine("┌", "┐"));
    EXPECT_EQ(f.Text(3, 60, 79), Utf8ToCp437("│ *** NO MATRIX ***│"));
    // The counts start at column 62, so their last column is 61 plus their length: 13 characters
    // for ROWS=0,COLS=0 end at column 74, and 15 for ROWS=23,COLS=23 end at 76.
    EXPECT_EQ(f.Text(4, 62, 61 + static_cast<int>(c.counts.size())), c.counts);
    EXPECT_EQ(f.Text(5, 62, 78), " (PRESS ANY KEY) ");
    EXPECT_EQ(f.Text(6, 60, 79), StatusBoxLine("└", "┘"));
    EXPECT_EQ(f.At(3, 62).fg, kYellow);
    EXPECT_EQ(f.At(2, 60).fg, kGreen);

    f.terminal.Type("x");
    EXPECT_EQ(f.Matrix(), MenuEntry::MenuKeyWait);
    // The box is replaced by blanks, not by what stood under it, so rows 2 to 6 are compared with
    // spaces and just the rows below with the saved screen.
    for (int r = 2; r <= 6; ++r) EXPECT_EQ(f.Text(r, 60, 79), std::string(20, ' '));
    for (int r = 7; r <= 25; ++r) EXPECT_EQ(f.Row(r), before.Row(r)) << "row " << r;
  }
}

// 12 rows and 12 columns take all 24 pins, so none is left for an input. This notice has green
// text where the matrix notice has yellow.
TEST(InputTable, NoInputsNoticeIsGreen) {
  TableFixture f;
  f.Size(12, 12);
  EXPECT_FALSE(f.Inputs().has_value());
  EXPECT_EQ(f.terminal.beeps(), 1);
  EXPECT_EQ(f.Text(3, 62, 78), "   THERE ARE NO  ");
  EXPECT_EQ(f.Text(4, 62, 78), " DISCRETE INPUTS ");
  EXPECT_EQ(f.Text(5, 62, 78), "*(PRESS ANY KEY)*");
  for (int c = 62; c <= 78; ++c) EXPECT_EQ(f.At(4, c).fg, kGreen) << c;
  EXPECT_FALSE(f.session.screen.CursorShown());
  f.terminal.Type(" ");
  EXPECT_EQ(f.Inputs(), MenuEntry::MenuKeyWait);
  EXPECT_EQ(f.Text(4, 60, 79), std::string(20, ' '));
}

// ---- the matrix grid and its window ---------------------------------------

TEST(MatrixTable, ThreeRowsByTwoColumns) {
  TableFixture f;
  f.Size(3, 2);
  EXPECT_FALSE(f.Matrix().has_value());
  const std::string expected[] = {
      "      EDIT PC KEYCODE TABLE",           "╔════════╦════════╦════════╦════════╗",
      "║  ROW/  ║ ROW 00 ║ ROW 01 ║ ROW 02 ║", "║  COL   ║(PIN  A)║(PIN  B)║(PIN  C)║",
      "╠════════╬════════╬════════╬════════╣", "║ COL 00 ║  not   ║  not   ║  not   ║",
      "║(PIN  D)║  used  ║  used  ║  used  ║", "╠════════╬════════╬════════╬════════╣",
      "║ COL 01 ║  not   ║  not   ║  not   ║", "║(PIN  E)║  used  ║  used  ║  used  ║",
      "╚════════╩════════╩════════╩════════╝",
  };
  for (int r = 1; r <= 11; ++r)
    EXPECT_EQ(f.Row(r), Pad(Utf8ToCp437(expected[r - 1]))) << "row " << r;
  // The grid ends at row 11: five rows of heading and three for each of the two column slots. What
  // lies between it and the help line must be blank.
  for (int r = 12; r <= 23; ++r) EXPECT_EQ(f.Row(r), std::string(80, ' ')) << "row " << r;
  EXPECT_EQ(f.Row(24), kPcHelp);
  EXPECT_EQ(f.Row(25), std::string(80, ' '));

  // The ROW labels are yellow and the COL labels light blue, including the two halves of the
  // heading cell. A cell's content is light grey.
  EXPECT_EQ(f.At(1, 7).fg, kYellow);
  EXPECT_EQ(f.At(2, 1).fg, kGreen);
  EXPECT_EQ(f.At(3, 12).fg, kYellow);
  EXPECT_EQ(f.At(4, 11).fg, kYellow);
  EXPECT_EQ(f.At(4, 4).fg, kLightBlue);
  EXPECT_EQ(f.At(6, 3).fg, kLightBlue);
  EXPECT_EQ(f.At(7, 2).fg, kLightBlue);
  EXPECT_EQ(f.At(6, 13).fg, kLightGrey);
  EXPECT_EQ(f.At(24, 7).fg, kWhite);
  // The cursor rests on the second line of a cell. Slot (i, j), counted from 1, has it at row 4 +
  // 3 * j and column 3 + 9 * i, so slot (1, 1) gives 7 and 12.
  EXPECT_EQ(f.Cursor(), std::make_pair(7, 12));
  EXPECT_TRUE(f.session.screen.CursorShown());
}

TEST(MatrixTable, ThreeByTwoCursorMovesButNeverScrolls) {
  TableFixture f;
  f.Size(3, 2);
  f.Press(kLeft);
  f.Press(kUp);
  f.Matrix();
  EXPECT_EQ(f.Cursor(), std::make_pair(7, 12)) << "Left and Up at the first slots";
  const TextScreen start = f.session.screen;

  TableFixture g;
  g.Size(3, 2);
  // Five Rights stop at row slot 3, column 3 + 9 * 3 = 30, and four Downs stop at column slot 2,
  // row 4 + 3 * 2 = 10. The surplus presses are dropped; they neither wrap round nor move the
  // grid.
  g.Press(kRight, 5);
  g.Press(kDown, 4);
  g.Matrix();
  EXPECT_EQ(g.Cursor(), std::make_pair(10, 30)) << "last row slot, last column slot";
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(g.Row(r), start.Row(r)) << "row " << r;

  TableFixture h;
  h.Size(3, 2);
  h.Press(kRight, 2);
  h.Press(kDown);
  h.Press(kLeft);
  h.Press(kUp);
  h.Matrix();
  EXPECT_EQ(h.Cursor(), std::make_pair(7, 21));
}

// A grid label with its two-digit number: "ROW 02", "COL 16".
std::string Label(const char* kind, int number) {
  // Numbers are expected in the range 0 to 99; the leading zero is added below 10.
  return std::string(kind) + (number < 10 ? " 0" : " ") + std::to_string(number);
}

// The row side of the window that starts at matrix row `r0`: the first and
// last of its seven row slots, the first slot's pin (matrix row 0 is on pin
// `pin0`) and the arrow that says more rows lie to the right.
void ExpectRowWindow(const TableFixture& f, int r0, char pin0, bool more_right) {
  // This holds for a full window of seven row slots and for pins in alphabetical order, since the
  // letter is found by adding r0 to pin0. With pin0 A and r0 2 the first slot must show C.
  EXPECT_EQ(f.Text(3, 12, 17), Label("ROW", r0));
  EXPECT_EQ(f.Text(3, 66, 71), Label("ROW", r0 + 6));
  EXPECT_EQ(f.Text(4, 11, 18), std::string("(PIN  ") + char(pin0 + r0) + ")");
  EXPECT_EQ(f.Text(3, 76, 77), more_right ? "\x1b " : "  ");
}

// The column side of the window that starts at matrix column `c0`: the first
// and last of its six column slots, the last slot's pin (matrix column 0 is
// on pin `pin0`) and the arrow that says more columns lie below.
void ExpectColumnWindow(const TableFixture& f, int c0, char pin0, bool more_below) {
  // The last of six column slots starts at screen row 3 + 3 * 6 = 21. Its pin letter is c0 + 5
  // places after pin0: with c0 16 and pin0 B that is W. The grid must have at least six matrix
  // columns.
  EXPECT_EQ(f.Text(6, 3, 8), Label("COL", c0));
  EXPECT_EQ(f.Text(21, 3, 8), Label("COL", c0 + 5));
  EXPECT_EQ(f.Text(22, 2, 9), std::string("(PIN  ") + char(pin0 + c0 + 5) + ")");
  EXPECT_EQ(f.Text(24, 4, 4), more_below ? "\x18" : " ");
}

struct ScrollCase {
  std::string key;
  int presses;
  int first_row, first_column;  // r0 and c0 the window should show
  std::pair<int, int> cursor;
};

TEST(MatrixTable, TenByTenWindowScrollsWithItsArrows) {
  // Six Rights reach the seventh slot and the window moves from the next press on, so 8 presses
  // give r0 = 2. It stops at 10 - 7 = 3 however many follow. Downwards five presses reach the
  // sixth slot and c0 stops at 10 - 6 = 4.
  const ScrollCase cases[] = {
      {kRight, 0, 0, 0, {7, 12}}, {kRight, 6, 0, 0, {7, 66}},  {kRight, 8, 2, 0, {7, 66}},
      {kRight, 9, 3, 0, {7, 66}}, {kRight, 15, 3, 0, {7, 66}}, {kDown, 5, 0, 0, {22, 12}},
      {kDown, 8, 0, 3, {22, 12}}, {kDown, 9, 0, 4, {22, 12}},  {kDown, 20, 0, 4, {22, 12}},
      {kLeft, 3, 0, 0, {7, 12}},  {kUp, 3, 0, 0, {7, 12}},
  };
  for (const ScrollCase& c : cases) {
    // An arrow key is a string of two characters whose second one tells the arrows apart, so that
    // is what the trace prints.
    SCOPED_TRACE(testing::Message() << "presses " << c.presses << " of scan " << c.key[1]);
    TableFixture f;
    f.Size(10, 10);
    f.Press(c.key, c.presses);
    f.Matrix();
    EXPECT_EQ(f.Cursor(), c.cursor);
    EXPECT_EQ(f.Row(1), Pad(std::string(18, ' ') + "EDIT PC KEYCODE TABLE"));
    // The ten matrix rows use pins A to J, which puts matrix column 0 on K.
    ExpectRowWindow(f, c.first_row, 'A', c.first_row < 3);
    EXPECT_EQ(f.At(3, 76).fg, kYellow);
    ExpectColumnWindow(f, c.first_column, 'K', c.first_column < 4);
    EXPECT_EQ(f.At(24, 4).fg, kLightBlue);
    EXPECT_EQ(f.Row(2), Pad(GridTop(7)));
    EXPECT_EQ(f.Text(23, 1, 1), Utf8ToCp437("╚"));
    // Pressing on against the end of the table is silent.
    EXPECT_EQ(f.terminal.beeps(), 0);
  }
}

TEST(MatrixTable, ScrollingBackLeftAndUp) {
  TableFixture f;
  f.Size(10, 10);
  // On the way back the cursor first crosses the window and the window moves just when the cursor
  // is already on the first slot. Nine Rights and seven Lefts therefore leave r0 at 2, not at 0.
  f.Press(kRight, 9);  // r0 = 3, slot 7
  f.Press(kLeft, 7);   // slot 1, then r0 = 2
  f.Press(kDown, 9);   // c0 = 4, slot 6
  f.Press(kUp, 6);     // slot 1, then c0 = 3
  f.Matrix();
  EXPECT_EQ(f.Cursor(), std::make_pair(7, 12));
  ExpectRowWindow(f, 2, 'A', true);
  ExpectColumnWindow(f, 3, 'K', true);
}

TEST(MatrixTable, OneRowByTwentyThreeColumns) {
  TableFixture f;
  f.Size(1, 23);
  f.Press(kRight, 2);
  // Five presses reach the last slot and 16 more scroll, so the window shows columns 16 to 21.
  // Column 22 stays hidden and keeps the arrow on. The two Rights before this have no effect, as
  // there is a single row slot.
  f.Press(kDown, 5 + 16);
  f.Matrix();
  // The title is indented by three columns for each row slot after the first: none here, 6 for
  // three slots and 18 for seven.
  EXPECT_EQ(f.Row(1), Pad("EDIT PC KEYCODE TABLE"));
  EXPECT_EQ(f.Row(2), Pad(Utf8ToCp437("╔════════╦════════╗")));
  EXPECT_EQ(f.Row(23), Pad(Utf8ToCp437("╚════════╩════════╝")));
  EXPECT_EQ(f.Row(3), Pad(Utf8ToCp437("║  ROW/  ║ ROW 00 ║")));
  EXPECT_EQ(f.Cursor(), std::make_pair(22, 12));
  {
    SCOPED_TRACE("columns 16 to 21, one more column below");
    ExpectColumnWindow(f, 16, 'B', true);
  }
  // Three Downs stay inside a window of six, so a window that kept its old position from the first
  // visit would show here.
  f.Press(kDown, 3);
  f.Matrix();
  {
    SCOPED_TRACE("a new visit starts at the top");
    ExpectColumnWindow(f, 0, 'B', true);
  }

  TableFixture g;
  g.Size(1, 23);
  // The last possible start is 23 - 6 = 17, reached after 5 + 17 presses; the other three do
  // nothing. The last slot is then column 22 on pin X.
  g.Press(kDown, 5 + 20);
  g.Matrix();
  SCOPED_TRACE("the last six columns");
  ExpectColumnWindow(g, 17, 'B', false);
}

TEST(MatrixTable, PinLettersComeFromThePinAssignment) {
  TableFixture f;
  f.Size(2, 2);
  // Entries follow the pin order, matrix rows before matrix columns. With 2 rows, entry 1 is row 1
  // and entry 2 is column 0; entries 0 and 3 keep A and D. A code that belongs to no pin is shown
  // as a dash.
  f.session.model.working[kPinAssignment + 1] = static_cast<int16_t>(PinCodeOfLetter('Q'));
  f.session.model.working[kPinAssignment + 2] = 5;  // no pin
  f.Matrix();
  EXPECT_EQ(f.Text(4, 11, 18), "(PIN  A)");
  EXPECT_EQ(f.Text(4, 20, 27), "(PIN  Q)");
  EXPECT_EQ(f.Text(7, 2, 9), "(PIN  -)");
  EXPECT_EQ(f.Text(10, 2, 9), "(PIN  D)");
}

// ---- the cell actions ------------------------------------------------------

// A scripted terminal that lets a test change the screen just before a given
// key is read, to see what a key's action redraws.
class HookedTerminal : public ScriptedTerminal {
 public:
  std::function<void()> before_read;
  // The hook is off while this is -1, since a count of keys read does not become negative.
  int hook_at = -1;
  std::string ReadKey(const TextScreen& screen) override {
    // reads() is looked at before the base class takes the key, so it counts the keys already
    // consumed. A hook_at of 2 fires just before the third key.
    if (reads() == hook_at && before_read) before_read();
    return ScriptedTerminal::ReadKey(screen);
  }
};

struct HookedFixture {
  // StartUp runs in the constructor body, when every member already exists. The members a Platform
  // is made from stand above session because members are built in the order of their declaration.
  HookedFixture() { StartUp(session); }
  HookedTerminal terminal;
  FakeClock clock;
  NoSerialPort serial;
  OnePort ports{serial};
  MemoryFileStore files;
  Session session{Platform{terminal, clock, ports, files}};

  // Just before key number `at` is read, writes "#" at `mark` and puts the
  // cursor at `cursor`: a "#" still there later shows nothing redrew it.
  void MarkBeforeRead(int at, std::pair<int, int> mark, std::pair<int, int> cursor) {
    terminal.hook_at = at;
    // The positions are captured by value because the hook runs long after this call has returned.
    // Writing the mark moves the cursor, so it has to be put back before the editor acts on the
    // key.
    terminal.before_read = [this, mark, cursor] {
      session.screen.Locate(mark.first, mark.second);
      session.screen.Write("#");
      session.screen.Locate(cursor.first, cursor.second);
    };
  }
  // Runs `editor` until the script ends.
  void Run(CommandEnd (*editor)(Session&)) {
    try {
      editor(session);
    } catch (const ScriptEnded&) {
    }
  }
};

TEST(MatrixTable, ZeroSetsNotUsedWithoutARedraw) {
  for (const bool rs232 : {false, true}) {
    SCOPED_TRACE(rs232 ? "RS-232" : "PC keycode");
    HookedFixture f;
    Session& s = f.session;
    s.model.working[kRowCount] = 3;
    s.model.working[kColumnCount] = 3;
    if (rs232) s.model.working[kRoutingSettings] |= kRs232CodesBit;
    // Every cell gets a key, so a change to a neighbour would be noticed as well. This also sets
    // the codes for RS-232 mode, where the test switches the bit without resetting the table.
    s.model.codes.fill(31);
    f.terminal.Press(kRight);
    f.terminal.Press(kDown);
    f.terminal.Type("0");
    f.terminal.hook_at = 2;  // just before "0" is read
    // Two marks are left: one in the corner, which must survive, and one across the first line of
    // the chosen cell, which must be overwritten. Together they show that the cell alone is drawn
    // again.
    f.terminal.before_read = [&s] {
      const int row = s.screen.CursorRow(), column = s.screen.CursorColumn();
      s.screen.Locate(1, 80);
      s.screen.Write("#");
      s.screen.Locate(9, 21);
      s.screen.Write("#####");
      s.screen.Locate(row, column);
    };
    f.Run(EditMatrixTable);
    // Not used is stored as 240 in RS-232 mode and as 0 in PC keycode mode, while the cell shows
    // the same words for both.
    EXPECT_EQ(s.model.codes[PositionIndex(s.model, 1, 1)], rs232 ? 240 : 0);
    EXPECT_EQ(s.model.codes[PositionIndex(s.model, 1, 0)], 31);
    EXPECT_EQ(s.screen.Text(9, 21, 25), " not ");
    EXPECT_EQ(s.screen.Text(10, 21, 25), " used");
    EXPECT_EQ(s.screen.At(9, 21).fg, kLightGrey);
    EXPECT_EQ(s.screen.Text(1, 80, 80), "#") << "nothing else was drawn";
    EXPECT_EQ(s.screen.CursorRow(), 10);
    EXPECT_EQ(s.screen.CursorColumn(), 21);
  }
}

TEST(TableParts, WriteNotUsedWritesTwoLinesAndKeepsTheCursor) {
  TableFixture f;
  SetColor(f.session, kYellow, kBlack);
  // The cursor is placed on the lower line of a cell, where the editors keep it. WriteNotUsed has
  // to write one row above it as well and then return to where it began.
  Locate(f.session, 10, 21);
  WriteNotUsed(f.session);
  EXPECT_EQ(f.Text(9, 20, 26), "  not  ");
  EXPECT_EQ(f.Text(10, 20, 26), "  used ");
  EXPECT_EQ(f.At(10, 25).fg, kYellow) << "the current colour";
  EXPECT_EQ(f.Cursor(), std::make_pair(10, 21));
}

TEST(MatrixTable, OtherKeysDoNothing) {
  HookedFixture f;
  Session& s = f.session;
  s.model.working[kRowCount] = 2;
  s.model.working[kColumnCount] = 2;
  f.terminal.Type("xq1 \b");
  f.terminal.Press(kDel);
  f.terminal.Press(kF1);
  // Index 1 is the second key: x has been handled and the remaining keys are still to come. A mark
  // in the last cell of the screen would be lost if one of them led to a full redraw.
  f.MarkBeforeRead(1, {25, 80}, {7, 12});
  f.Run(EditMatrixTable);
  EXPECT_EQ(s.screen.Text(25, 80, 80), "#");
  EXPECT_EQ(f.terminal.beeps(), 0);
  EXPECT_EQ(s.model.codes[0], 0);
  EXPECT_EQ(s.screen.CursorRow(), 7);
  EXPECT_EQ(s.screen.CursorColumn(), 12);
}

TEST(MatrixTable, EscClearsTheScreenAndTheMenuRedrawsInFull) {
  TableFixture f;
  f.Size(2, 3);
  f.terminal.Type("\x1b");
  EXPECT_EQ(f.Matrix(), MenuEntry::MenuFullRedraw);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.Row(r), std::string(80, ' ')) << "row " << r;

  TableFixture g;
  g.Size(2, 3);
  // Here the editor is opened from the menu by m and left by Esc, so the blank screen of the first
  // half is followed by the menu's own drawing.
  g.terminal.Type("m\x1b");
  g.RunMenu();
  EXPECT_EQ(g.Text(5, 4, 28), "      CONFIGURATION TABLE");
  EXPECT_EQ(g.Text(7, 6, 24), "Number of Rows =  2");
  EXPECT_EQ(g.Text(8, 43, 63), "ENTER YOUR SELECTION:");
}

TEST(MatrixTable, MacroKeyOpensTheMacroEditorOnlyInPcKeycodeMode) {
  TableFixture f;
  f.Size(2, 3);
  f.Code(4) = 31;  // row 1, column 1
  f.session.model.macros[4][0] = 17;
  f.Press(kRight);
  f.Press(kDown);
  f.terminal.Type("m");
  f.Press(kEscKey);  // leaves the macro editor
  f.Matrix();
  // A macro marker is 128 plus the cell's position. Row 1, column 1 of a 2 by 3 matrix is position
  // 1 * 3 + 1 = 4, so the key code 31 is replaced by 132.
  EXPECT_EQ(f.Code(4), 128 + 4) << "a macro with a step turns the cell into its marker";
  EXPECT_TRUE(f.macro_editor_ran) << "the macro editor ran";

  TableFixture g;
  g.Size(2, 3);
  g.Rs232();
  g.Code(0) = 65;
  g.session.model.macros[0][0] = 17;
  // Both cases of the letter are tried, and a macro step is planted, so that an editor opened by
  // mistake would turn 65 into a marker.
  g.terminal.Type("Mm");
  g.Matrix();
  EXPECT_EQ(g.Code(0), 65) << "RS-232 mode has no macros";
  EXPECT_FALSE(g.macro_editor_ran);
}

TEST(MatrixTable, LeavingAnEmptyMacroClearsAMarkerButKeepsAKey) {
  // Enter on a macro cell opens the macro editor, not the picker; with both
  // lists empty the marker becomes not used.
  TableFixture f;
  f.Size(2, 3);
  // 128 is the marker for position 0.
  f.Code(0) = 128;
  f.Press(kEnterKey);
  f.Press(kEscKey);
  f.Matrix();
  EXPECT_EQ(f.Code(0), 0);
  EXPECT_TRUE(f.macro_editor_ran) << "the macro editor ran, not the picker";

  TableFixture g;
  g.Size(2, 3);
  g.Code(0) = 31;
  g.terminal.Type("M");
  g.Press(kEscKey);
  g.Matrix();
  EXPECT_EQ(g.Code(0), 31);

  // Only step 1 of either list makes a macro: a step behind an empty first
  // step stays in the table but the marker goes.
  TableFixture h;
  h.Size(2, 3);
  h.Code(0) = 128;
  // Index 2 is the third step of the first list; the second list begins at index 16.
  h.session.model.macros[0][2] = 31;
  h.Press(kEnterKey);
  h.Press(kEscKey);
  h.Matrix();
  EXPECT_EQ(h.Code(0), 0);
  EXPECT_EQ(h.session.model.macros[0][2], 31);
  EXPECT_EQ(h.Text(6, 12, 16), " not ");
}

TEST(MatrixTable, CellsShowTheCodeTableUnderTheWindow) {
  // RS-232 labels show each code in decimal: give every position its own
  // index as code and read the window back.
  TableFixture f;
  f.Size(9, 8);
  f.Rs232();
  // 9 * 8 = 72 positions. The window reached below covers matrix rows 2 to 8 and columns 1 to 6,
  // which is positions 17 to 70, so no code in it is the not used value 240.
  for (int p = 0; p < 72; ++p) f.Code(p) = static_cast<int16_t>(p);
  f.Press(kRight, 6 + 2);  // r0 = 2
  f.Press(kDown, 5 + 1);   // c0 = 1
  f.Matrix();
  EXPECT_EQ(f.Row(1), Pad(std::string(18, ' ') + "EDIT RS-232 CODE TABLE"));
  EXPECT_EQ(f.Row(24), [] {
    std::string row = kRs232Help;
    row[3] = '\x18';
    return row;
  }());
  for (int i = 1; i <= 7; ++i) {
    for (int j = 1; j <= 6; ++j) {
      // Slots count from 1 and the matrix from 0, hence the -1 in both. Slot (1, 1) is matrix row
      // 2, column 1, position 2 * 8 + 1 = 17, and shows "  17 ".
      const int p = PositionIndex(f.session.model, 2 + i - 1, 1 + j - 1);
      const std::string decimal = " " + std::to_string(p) + " ";
      EXPECT_EQ(f.Text(3 + 3 * j, 3 + 9 * i, 7 + 9 * i),
                std::string(5 - decimal.size(), ' ') + decimal)
          << "slot " << i << "," << j;
    }
  }
}

TEST(MatrixTable, PcKeycodeCellsShowKeysAndMacros) {
  TableFixture f;
  f.Size(2, 2);
  f.Code(0) = 31;
  // The marker 129 stands for position 1, but the cell shows number 2, as macros are numbered from
  // 1 on the screen. Position 1 is row 0, column 1, so it appears in the lower cell of the first
  // code column.
  f.Code(1) = 128 + 1;
  f.Code(2) = 16;
  f.Matrix();
  EXPECT_EQ(f.Text(6, 12, 16), "     ");
  EXPECT_EQ(f.Text(7, 12, 16), "  A  ");
  EXPECT_EQ(f.Text(9, 12, 16), "Macro");
  EXPECT_EQ(f.Text(10, 12, 16), " 2   ");
  EXPECT_EQ(f.Text(7, 21, 25), " TAB ");
  EXPECT_EQ(f.Text(10, 21, 25), " used");
}

TEST(MatrixTable, EnterPicksAKeyInPcKeycodeMode) {
  TableFixture f;
  f.Size(2, 2);
  f.Press(kDown);
  f.Press(kEnterKey);  // opens the picker on its first key, Esc
  f.Press(kRight);     // F1
  f.Press(kEnterKey);
  f.Matrix();
  EXPECT_EQ(f.Code(1), 112);
  EXPECT_FALSE(f.macro_editor_ran);
  EXPECT_EQ(f.Text(10, 12, 16), "  F1 ");
  EXPECT_EQ(f.Row(1), Pad("   EDIT PC KEYCODE TABLE")) << "the picture is gone";
  // The grid of two column slots ends at row 11, so row 13 can hold nothing but remains of the
  // picker.
  EXPECT_EQ(f.Row(13), Pad(""));
  EXPECT_EQ(f.Row(24), kPcHelp);
  EXPECT_EQ(f.Cursor(), std::make_pair(10, 12));

  // The second visit starts at the first cell again, so this Enter acts on position 0 and not on
  // the F1 just stored.
  f.Press(kEnterKey);
  f.Press(kEscKey);
  f.Matrix();
  EXPECT_EQ(f.Code(0), 0) << "Esc in the picker changes nothing";
}

// ---- the RS-232 code entry box ---------------------------------------------

TEST(MatrixTable, Rs232CodeEntryBoxCoversTheCell) {
  TableFixture f;
  f.Size(3, 3);
  f.Rs232();
  f.Press(kRight);
  f.Press(kDown);
  f.Press(kEnterKey);
  f.terminal.Type("4");
  f.Matrix();
  // Slot (2, 2): the box from row 7, column 18 to row 12, column 30.
  EXPECT_EQ(f.Text(7, 18, 30), Utf8ToCp437("┌───────────┐"));
  EXPECT_EQ(f.Text(8, 18, 30), Utf8ToCp437("│ Enter the │"));
  EXPECT_EQ(f.Text(9, 18, 30), Utf8ToCp437("│ Code to   │"));
  EXPECT_EQ(f.Text(10, 18, 30), Utf8ToCp437("│ be sent   │"));
  EXPECT_EQ(f.Text(11, 18, 30), Utf8ToCp437("│   4       │"));
  EXPECT_EQ(f.Text(12, 18, 30), Utf8ToCp437("└───────────┘"));
  EXPECT_EQ(f.At(8, 20).fg, kYellow);
  EXPECT_EQ(f.At(11, 22).bg, kLightGrey);
  EXPECT_EQ(f.At(11, 24).bg, kLightGrey);
  EXPECT_EQ(f.At(11, 25).bg, kBlack);
  EXPECT_EQ(f.Cursor(), std::make_pair(11, 23));
  EXPECT_TRUE(f.session.screen.CursorShown());
  EXPECT_EQ(f.Row(24),
            Pad("         [   Enter the RS-232 code for this table position (in decimal) "));
  EXPECT_EQ(f.At(24, 12).fg, kWhite);
}

struct EntryCase {
  std::string typed;
  std::string ending;
  int stored;
};

TEST(MatrixTable, Rs232CodeEntryStoresTheNumber) {
  // Numbers above 255 are stored as 240, not used, so 256 and 300 give the same result while 255
  // is kept. An empty entry stores 0. Characters other than digits are skipped, which makes 7x8
  // into 78, and Esc leaves the planted 99.
  const EntryCase cases[] = {
      {"65", kEnterKey, 65},   {"300", kEnterKey, 240}, {"", kEnterKey, 0},
      {"255", kEnterKey, 255}, {"256", kEnterKey, 240}, {"7x8", kEnterKey, 78},
      {"12", kEscKey, 99},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.typed + (c.ending == kEscKey ? " Esc" : " Enter"));
    TableFixture f;
    f.Size(3, 3);
    f.Rs232();
    f.Code(4) = 99;
    f.Press(kRight);
    f.Press(kDown);
    f.Press(kEnterKey);
    f.terminal.Type(c.typed);
    f.Press(kUp);  // ignored by the field
    f.Press(c.ending);
    EXPECT_FALSE(f.Matrix().has_value());
    EXPECT_EQ(f.Code(4), c.stored);
    // Redrawn in full, Esc included: the grid stands again where the box was
    // and row 24 holds only the help line.
    EXPECT_EQ(f.Text(8, 19, 28), Utf8ToCp437("╬════════╬"));
    EXPECT_EQ(f.Text(11, 19, 28), Utf8ToCp437("╬════════╬"));
    EXPECT_EQ(f.Text(9, 19, 19), Utf8ToCp437("║"));
    EXPECT_EQ(f.Text(10, 28, 28), Utf8ToCp437("║"));
    EXPECT_EQ(f.Row(24), kRs232Help);
    EXPECT_EQ(f.Row(1), Pad("      EDIT RS-232 CODE TABLE"));
    EXPECT_EQ(f.Cursor(), std::make_pair(10, 21));
    // The help line has 69 characters and the entry prompt 72, so column 70 lies behind the one
    // but inside the other. A remainder of the prompt would be found here.
    EXPECT_EQ(f.At(24, 70).fg, kLightGrey);
  }
}

TEST(MatrixTable, Rs232CellShowsTheEnteredCode) {
  TableFixture f;
  f.Size(3, 3);
  f.Rs232();
  f.Press(kEnterKey);
  f.terminal.Type("65\r");
  f.Press(kRight);
  f.Press(kEnterKey);
  // The carriage return in the script ends the entry like Enter. The cursor stays on the same cell
  // afterwards, which is why a Right is needed to reach the next one.
  f.terminal.Type("300\r");
  f.Matrix();
  // A code is shown in decimal on the upper line and in hexadecimal below: 65 and 41H. The 300 was
  // stored as 240 and so is shown in words.
  EXPECT_EQ(f.Text(6, 12, 16), "  65 ");
  EXPECT_EQ(f.Text(7, 12, 16), " 41H ");
  EXPECT_EQ(f.Text(6, 21, 25), " not ");
  EXPECT_EQ(f.Text(7, 21, 25), " used");
}

// ---- the discrete input table ------------------------------------------------

TEST(InputTable, StartUpShowsSixOfTwentyFourInputs) {
  TableFixture f;
  // With no matrix set, all 24 pins are inputs and the window holds the first six. The arrow in
  // row 24 is expected because 18 more lie below.
  f.Inputs();
  const std::string expected[] = {
      "  DISCRETE INPUTS",   "╔════════╦════════╗", "║        ║        ║", "║ INPUT  ║KEY CODE║",
      "╠════════╬════════╣", "║ INP 00 ║  not   ║", "║(PIN  A)║  used  ║", "╠════════╬════════╣",
  };
  for (int r = 1; r <= 8; ++r)
    EXPECT_EQ(f.Row(r), Pad(Utf8ToCp437(expected[r - 1]))) << "row " << r;
  EXPECT_EQ(f.Row(21), Pad(Utf8ToCp437("║ INP 05 ║  not   ║")));
  EXPECT_EQ(f.Row(22), Pad(Utf8ToCp437("║(PIN  F)║  used  ║")));
  EXPECT_EQ(f.Row(23), Pad(Utf8ToCp437("╚════════╩════════╝")));
  std::string help = kPcHelp;
  help[3] = '\x18';
  EXPECT_EQ(f.Row(24), help);
  EXPECT_EQ(f.At(4, 2).fg, kLightBlue);
  EXPECT_EQ(f.At(4, 11).fg, kLightBlue);
  EXPECT_EQ(f.At(6, 3).fg, kLightBlue);
  EXPECT_EQ(f.At(1, 3).fg, kYellow);
  EXPECT_EQ(f.At(24, 4).fg, kLightBlue);
  EXPECT_EQ(f.Cursor(), std::make_pair(7, 12));
}

TEST(InputTable, ScrollsDownToTheLastInputAndBack) {
  struct Case {
    int downs, ups, first_input, slot;
  };
  for (const Case& c :
       {Case{5, 0, 0, 6}, Case{22, 0, 17, 6}, Case{23, 0, 18, 6}, Case{40, 0, 18, 6},
        Case{23, 5, 18, 1}, Case{23, 7, 16, 1}, Case{0, 3, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.downs << " down, " << c.ups << " up");
    TableFixture f;
    f.Press(kDown, c.downs);
    f.Press(kUp, c.ups);
    // There is one code column, so Left and Right must leave the cursor in column 12.
    f.Press(kLeft);
    f.Press(kRight);
    f.Inputs();
    EXPECT_EQ(f.Cursor(), std::make_pair(4 + 3 * c.slot, 12));
    const std::string first = std::to_string(c.first_input);
    EXPECT_EQ(f.Text(6, 3, 8), "INP " + std::string(2 - first.size(), '0') + first);
    EXPECT_EQ(f.Text(7, 2, 9), std::string("(PIN  ") + char('A' + c.first_input) + ")");
    const std::string last = std::to_string(c.first_input + 5);
    EXPECT_EQ(f.Text(21, 3, 8), "INP " + std::string(2 - last.size(), '0') + last);
    EXPECT_EQ(f.Text(24, 4, 4), c.first_input < 18 ? "\x18" : " ");
  }
}

TEST(InputTable, ThreeRowsByFourColumnsStartsAtPositionTwelve) {
  TableFixture f;
  f.Size(3, 4);
  f.Rs232();
  f.session.model.codes.fill(65);
  // The matrix takes 3 + 4 = 7 pins, A to G. The first input would be on the eighth, and this
  // entry moves it to Q; the second input keeps I.
  f.session.model.working[487] = static_cast<int16_t>(PinCodeOfLetter('Q'));
  f.terminal.Type("0");
  f.Inputs();
  EXPECT_EQ(f.Text(7, 2, 9), "(PIN  Q)");
  EXPECT_EQ(f.Text(10, 2, 9), "(PIN  I)");
  // Inputs are stored behind the matrix cells, so input 0 is at 3 * 4 = 12. The count that follows
  // shows that no other code was changed.
  EXPECT_EQ(f.Code(12), 240);
  EXPECT_EQ(std::count(f.session.model.codes.begin(), f.session.model.codes.end(), 240), 1);
}

TEST(InputTable, ThreeInputsNeverScroll) {
  TableFixture f;
  // 3 + 18 = 21 pins are taken, which leaves three inputs on V, W and X. The grid is drawn just as
  // long as needed and ends at row 5 + 3 * 3 = 14.
  f.Size(3, 18);
  f.Press(kDown, 5);
  f.Inputs();
  EXPECT_EQ(f.Row(14), Pad(Utf8ToCp437("╚════════╩════════╝")));
  EXPECT_EQ(f.Text(12, 3, 8), "INP 02");
  EXPECT_EQ(f.Text(13, 2, 9), "(PIN  X)");
  EXPECT_EQ(f.Cursor(), std::make_pair(13, 12));
  EXPECT_EQ(f.Row(24), kPcHelp);
}

TEST(InputTable, NotUsedInRs232ModeAtOnce) {
  HookedFixture f;
  Session& s = f.session;
  s.model.working[kRoutingSettings] |= kRs232CodesBit;
  s.model.codes.fill(65);
  f.terminal.Press(kDown);
  f.terminal.Press(kDown);
  f.terminal.Type("0");
  // The mark is set after both Downs and before the zero. The cursor is given as (13, 12), where
  // slot 3 has it anyway: 4 + 3 * 3.
  f.MarkBeforeRead(2, {1, 80}, {13, 12});
  f.Run(EditInputTable);
  EXPECT_EQ(s.model.codes[2], 240);
  EXPECT_EQ(s.model.codes[1], 65);
  EXPECT_EQ(s.screen.Text(12, 12, 16), " not ");
  EXPECT_EQ(s.screen.Text(13, 12, 16), " used");
  EXPECT_EQ(s.screen.Text(1, 80, 80), "#");
}

TEST(InputTable, Rs232EntryBoxSitsOverTheCodeColumn) {
  TableFixture f;
  f.Rs232();
  f.Press(kDown);
  f.Press(kEnterKey);
  f.Inputs();
  EXPECT_EQ(f.Text(7, 9, 21), Utf8ToCp437("┌───────────┐"));
  EXPECT_EQ(f.Text(8, 9, 21), Utf8ToCp437("│ Enter the │"));
  EXPECT_EQ(f.Text(12, 9, 21), Utf8ToCp437("└───────────┘"));
  EXPECT_EQ(f.Cursor(), std::make_pair(11, 13));

  TableFixture g;
  g.Rs232();
  g.Press(kEnterKey);
  g.terminal.Type("300\r");
  g.Press(kDown);
  g.Press(kEnterKey);
  g.terminal.Type("9\r");
  g.Inputs();
  EXPECT_EQ(g.Code(0), 240);
  EXPECT_EQ(g.Code(1), 9);
  std::string help = kRs232Help;
  help[3] = '\x18';
  EXPECT_EQ(g.Row(24), help);
  // The box reached to column 21 while this grid ends at column 19, so the redraw also has to
  // clear cells outside the grid.
  EXPECT_EQ(g.Text(8, 10, 20), Utf8ToCp437("╬════════╣ "));
  EXPECT_EQ(g.Text(12, 20, 22), "   ") << "the box is gone";
}

TEST(InputTable, MacrosOnInputs) {
  TableFixture f;
  f.Size(2, 2);  // input 0 is position 4
  // Index 16 is the first step of the second list. It is enough to make a macro although the first
  // list is empty, so leaving the editor stores the marker 128 + 4.
  f.session.model.macros[4][16] = 31 + 128;
  f.terminal.Type("M");
  f.Press(kEscKey);
  f.Inputs();
  EXPECT_EQ(f.Code(4), 128 + 4);
  EXPECT_TRUE(f.macro_editor_ran);

  f.session.model.macros[4][16] = 0;
  // The flag would otherwise still be set from the first visit and the last check could not fail.
  f.macro_editor_ran = false;
  f.Press(kEnterKey);
  f.Press(kEscKey);
  f.Inputs();
  EXPECT_EQ(f.Code(4), 0) << "Enter on a macro cell runs the macro editor";
  EXPECT_TRUE(f.macro_editor_ran);
}

TEST(InputTable, EscLeavesForAFullRedraw) {
  TableFixture f;
  f.terminal.Type("\x1b");
  EXPECT_EQ(f.Inputs(), MenuEntry::MenuFullRedraw);
  EXPECT_EQ(f.Row(1), std::string(80, ' '));
  EXPECT_EQ(f.Row(24), std::string(80, ' '));
}

}  // namespace
}  // namespace qt77::test
