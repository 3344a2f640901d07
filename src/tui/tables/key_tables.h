// The full-screen editors of the matrix crossings' and discrete inputs' codes,
// and the grid, code entry and "not used" pieces the two share.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tui/session.h"

namespace qt77 {

CommandEnd EditMatrixTable(Session& s);
CommandEnd EditInputTable(Session& s);

// The title line (indent blanks, then the title), the double-line grid of
// `cell_columns` code columns by `cell_lines` cell lines, and the help line.
void DrawTableFrame(Session& s, std::string_view title, int indent, int cell_columns,
                    int cell_lines);

// The outcome of changing one cell: entered is true when Enter ended the
// change, value is then the new code.
struct CodeChange {
  bool entered = false;
  int value = 0;
};
// Changes the cell in column slot i, line slot j: the key picker in PC keycode
// mode, the decimal code entry box over the cell in RS-232 mode.
CodeChange ChangeCode(Session& s, int i, int j);

// " not " one row above the cursor, " used" at it, in the current colour; the
// cursor stays where it was.
void WriteNotUsed(Session& s);

// Shared by the two editors.
namespace table {

// Screen row of the top text line of line slot j and column of the text of
// column slot i.
inline int CellRow(int j) { return 3 + 3 * j; }
inline int CellColumn(int i) { return 3 + 9 * i; }

// Moves a cursor slot (1..visible) by one step (+1 or -1) over `total`
// items shown from index `first`: within the window the slot moves, at its
// edge the window scrolls while there are items beyond it. True when the
// window scrolled.
bool StepSlot(int& slot, int& first, int visible, int total, int step);

// A row, column or input number as shown after "ROW", "COL" or "INP": a blank
// and two digits.
std::string SlotNumber(int n);
// "(PIN  A)" for a pin code; "-" stands in for a code that names no pin.
std::string PinText(int pin_code);
// The two lines of a code's cell text at (row, column) and the one below, in
// the current mode's labels, light grey on black.
void WriteCell(Session& s, int row, int column, int code);

// The cell under a table editor's cursor: column slot i, line slot j and
// the key position it shows.
struct Cursor {
  int i = 1, j = 1;
  int position = 0;
};
// What the shared key loop needs of one editor.
struct Editor {
  std::function<void()> draw;           // the whole table
  std::function<Cursor()> cursor;       // where the cursor is now
  std::function<void(char scan)> move;  // an arrow key's scan code
};
// Draws the table on a reset screen and takes keys until Esc: the arrows go
// to `move`; Enter, 0 and M/m change the cell under the cursor (a change that
// opened a box or the macro editor redraws the table).
CommandEnd RunEditor(Session& s, const Editor& editor);

}  // namespace table
}  // namespace qt77
