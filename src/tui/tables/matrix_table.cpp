// The matrix key table editor: one cell per crossing, matrix rows across the
// screen and columns down it, in a window of up to 7 rows by 6 columns.
#include <algorithm>

#include "tui/screen.h"
#include "tui/status_box.h"
#include "tui/tables/key_tables.h"

namespace qt77 {

namespace {
constexpr int kVisibleRows = 7;
constexpr int kVisibleColumns = 6;

// The window over the matrix: the first row and column shown (0-based) and
// the cursor's row slot i and column slot j (1-based).
struct MatrixWindow {
  int rows = 0, columns = 0;
  int visible_rows = 0, visible_columns = 0;
  int r0 = 0, c0 = 0;
  int i = 1, j = 1;
};

int PinCode(const Session& s, int signal) { return s.model.working[kPinAssignment + signal]; }

void DrawRowHeaders(Session& s, const MatrixWindow& w) {
  SetColor(s, kYellow, kBlack);
  WriteAt(s, 3, 4, "ROW/");
  for (int i = 1; i <= w.visible_rows; ++i) {
    const int r = w.r0 + i - 1;
    WriteAt(s, 3, table::CellColumn(i), "ROW" + table::SlotNumber(r));
    WriteAt(s, 4, 2 + 9 * i, table::PinText(PinCode(s, r)));
  }
  WriteAt(s, 3, 76, w.r0 + w.visible_rows < w.rows ? "\x1b" : "  ");
}

void DrawColumnLabels(Session& s, const MatrixWindow& w) {
  SetColor(s, kLightBlue, kBlack);
  WriteAt(s, 4, 4, "COL");
  for (int j = 1; j <= w.visible_columns; ++j) {
    const int c = w.c0 + j - 1;
    WriteAt(s, table::CellRow(j), 3, "COL" + table::SlotNumber(c));
    WriteAt(s, table::CellRow(j) + 1, 2, table::PinText(PinCode(s, w.rows + c)));
  }
  WriteAt(s, 24, 4, w.c0 + w.visible_columns < w.columns ? "\x18" : " ");
}

int PositionAt(const Session& s, const MatrixWindow& w, int i, int j) {
  return PositionIndex(s.model, w.r0 + i - 1, w.c0 + j - 1);
}

void DrawCells(Session& s, const MatrixWindow& w) {
  for (int i = 1; i <= w.visible_rows; ++i) {
    for (int j = 1; j <= w.visible_columns; ++j) {
      table::WriteCell(s, table::CellRow(j), table::CellColumn(i),
                       s.model.codes[PositionAt(s, w, i, j)]);
    }
  }
}

void DrawMatrixTable(Session& s, const MatrixWindow& w) {
  const char* title = UsesRs232Codes(s.model) ? "EDIT RS-232 CODE TABLE" : "EDIT PC KEYCODE TABLE";
  DrawTableFrame(s, title, 3 * (w.visible_rows - 1), w.visible_rows, w.visible_columns);
  DrawRowHeaders(s, w);
  DrawColumnLabels(s, w);
  DrawCells(s, w);
}

// The arrows: the cursor moves within the window, and at its edge the window
// scrolls by one row or column while there is more matrix beyond it.
void MoveCursor(Session& s, MatrixWindow& w, char scan) {
  const int step = scan == kScanDown || scan == kScanRight ? 1 : -1;
  if (scan == kScanDown || scan == kScanUp) {
    if (!table::StepSlot(w.j, w.c0, w.visible_columns, w.columns, step)) return;
    DrawColumnLabels(s, w);
  } else if (scan == kScanRight || scan == kScanLeft) {
    if (!table::StepSlot(w.i, w.r0, w.visible_rows, w.rows, step)) return;
    DrawRowHeaders(s, w);
  } else {
    return;
  }
  DrawCells(s, w);
}

// A grid needs both a row and a column, and its signals must fit the 24 pins
// (a received image may hold counts that do not).
bool HasMatrix(const ConfigModel& model) {
  return model.RowCount() >= 1 && model.ColumnCount() >= 1 &&
         model.RowCount() + model.ColumnCount() <= kSignalCount;
}

CommandEnd ShowNoMatrix(Session& s) {
  const std::string counts = "ROWS=" + std::to_string(s.model.RowCount()) +
                             ",COLS=" + std::to_string(s.model.ColumnCount());
  ShowStatusNotice(s, {.line1 = "*** NO MATRIX ***",
                       .line2 = counts,
                       .line3 = kPressAnyKey,
                       .end = NoticeEnd::ClearBox,
                       .framed = true,
                       .colour = kYellow});
  return {MenuEntry::MenuKeyWait, ""};
}
}  // namespace

CommandEnd EditMatrixTable(Session& s) {
  if (!HasMatrix(s.model)) return ShowNoMatrix(s);
  MatrixWindow w;
  w.rows = s.model.RowCount();
  w.columns = s.model.ColumnCount();
  w.visible_rows = std::min(w.rows, kVisibleRows);
  w.visible_columns = std::min(w.columns, kVisibleColumns);
  const table::Editor editor{
      .draw = [&] { DrawMatrixTable(s, w); },
      .cursor =
          [&] {
            return table::Cursor{w.i, w.j, PositionAt(s, w, w.i, w.j)};
          },
      .move = [&](char scan) { MoveCursor(s, w, scan); },
  };
  return table::RunEditor(s, editor);
}

}  // namespace qt77
