// The discrete input table editor: one code cell per input in a single
// column, a window of up to 6 inputs, vertical movement only.
#include <algorithm>

#include "tui/screen.h"
#include "tui/status_box.h"
#include "tui/tables/key_tables.h"

namespace qt77 {

namespace {
// Edits the key codes of the discrete inputs through a window that scrolls over them.
// EditInputTable sizes the InputWindow and hands table::RunEditor three callbacks that share it by
// reference: drawing, cursor lookup and movement. Labels, cells and cursor position are all worked
// out from k0 and j, so a move only has to change those two and repaint.
constexpr int kVisibleInputs = 6;
constexpr int kCodeColumnSlot = 1;

// The window over the inputs: the first input shown (0-based) and the
// cursor's line slot j (1-based).
struct InputWindow {
  int inputs = 0;
  int visible = 0;
  int k0 = 0;
  int j = 1;
};

int PinCodeOfInput(const Session& s, int input) {
  const ConfigModel& m = s.model;
  // Input pins are stored after the row pins and column pins: with 8 rows and 10 columns, input 0
  // is at offset 18.
  return m.working[kPinAssignment + m.RowCount() + m.ColumnCount() + input];
}

int PositionAt(const Session& s, const InputWindow& w, int j) {
  // k0 counts from 0 and j from 1, hence the -1: k0 = 2 and j = 3 mean input 4.
  return InputPositionIndex(s.model, w.k0 + j - 1);
}

void DrawLabels(Session& s, const InputWindow& w) {
  SetColor(s, kLightBlue, kBlack);
  WriteAt(s, 4, 2, " INPUT  ");
  WriteAt(s, 4, 11, "KEY CODE");
  for (int j = 1; j <= w.visible; ++j) {
    const int k = w.k0 + j - 1;
    WriteAt(s, table::CellRow(j), 3, "INP" + table::SlotNumber(k));
    WriteAt(s, table::CellRow(j) + 1, 2, table::PinText(PinCodeOfInput(s, k)));
  }
  // Marks that inputs remain past the window: with 8 inputs it shows at k0 = 0 and 1, and the
  // blank erases it at 2.
  WriteAt(s, 24, 4, w.k0 + w.visible < w.inputs ? "\x18" : " ");
}

void DrawCells(Session& s, const InputWindow& w) {
  for (int j = 1; j <= w.visible; ++j) {
    table::WriteCell(s, table::CellRow(j), table::CellColumn(kCodeColumnSlot),
                     s.model.codes[PositionAt(s, w, j)]);
  }
}

void DrawInputTable(Session& s, const InputWindow& w) {
  DrawTableFrame(s, "  DISCRETE INPUTS", 0, 1, w.visible);
  DrawLabels(s, w);
  DrawCells(s, w);
}

void MoveCursor(Session& s, InputWindow& w, char scan) {
  if (scan != kScanDown && scan != kScanUp) return;
  if (!table::StepSlot(w.j, w.k0, w.visible, w.inputs, scan == kScanDown ? 1 : -1)) return;
  DrawLabels(s, w);
  DrawCells(s, w);
}

CommandEnd ShowNoInputs(Session& s) {
  ShowStatusNotice(s, {.line1 = "   THERE ARE NO  ",
                       .line2 = " DISCRETE INPUTS ",
                       .line3 = "*(PRESS ANY KEY)*",
                       .end = NoticeEnd::ClearBox,
                       .framed = true,
                       .colour = kGreen});
  return {MenuEntry::MenuKeyWait, ""};
}
}  // namespace

CommandEnd EditInputTable(Session& s) {
  InputWindow w;
  w.inputs = DiscreteInputCount(s.model);
  // Leaves before the window is used, since the cursor callback needs at least one input to point
  // at.
  if (w.inputs <= 0) return ShowNoInputs(s);
  w.visible = std::min(w.inputs, kVisibleInputs);
  const table::Editor editor{
      .draw = [&] { DrawInputTable(s, w); },
      .cursor =
          [&] {
            return table::Cursor{kCodeColumnSlot, w.j, PositionAt(s, w, w.j)};
          },
      .move = [&](char scan) { MoveCursor(s, w, scan); },
  };
  return table::RunEditor(s, editor);
}

}  // namespace qt77
