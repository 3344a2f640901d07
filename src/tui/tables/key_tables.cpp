// What the two key table editors share: the grid frame, the cell texts, the
// change of a code (key picker or RS-232 code entry box), "not used", the
// macro handling and the status box notices.
#include "tui/tables/key_tables.h"

#include <string>

#include "model/key_labels.h"
#include "tui/keys/key_picker.h"
#include "tui/keys/macro_editor.h"
#include "tui/screen.h"

namespace qt77 {

namespace {
constexpr const char* kPcHelp =
    "[ <ENTER> to change, <0> for not used, <M> for Macro, <Esc> to exit ]";
constexpr const char* kRs232Help = "[ <ENTER> to change key,  <0> for not used,  <Esc> to exit ]";
constexpr const char* kCodePrompt = "  Enter the RS-232 code for this table position (in decimal) ";
constexpr int kCodePromptRow = 24;
constexpr int kCodePromptColumn = 12;

constexpr uint8_t kDoubleHorizontal = 205;
constexpr uint8_t kDoubleVertical = 186;

// One grid line: the left end, `cell_columns` times eight double lines and a
// junction, eight double lines and the right end.
void GridLine(Session& s, int row, int cell_columns, uint8_t left, uint8_t junction,
              uint8_t right) {
  const std::string eight(8, static_cast<char>(kDoubleHorizontal));
  Locate(s, row, 1);
  s.screen.WriteChar(left);
  for (int t = 0; t < cell_columns; ++t) {
    Write(s, eight);
    s.screen.WriteChar(junction);
  }
  Write(s, eight);
  s.screen.WriteChar(right);
}

void GridBars(Session& s, int row, int cell_columns) {
  for (int t = 0; t <= cell_columns + 1; ++t) {
    Locate(s, row, 1 + 9 * t);
    s.screen.WriteChar(kDoubleVertical);
  }
}

void DrawGrid(Session& s, int cell_columns, int cell_lines) {
  SetColor(s, kGreen, kBlack);
  GridLine(s, 2, cell_columns, 201, 203, 187);
  for (int l = 1; l <= cell_lines; ++l) GridLine(s, 2 + 3 * l, cell_columns, 204, 206, 185);
  GridLine(s, 5 + 3 * cell_lines, cell_columns, 200, 202, 188);
  for (int l = 0; l <= cell_lines; ++l) {
    GridBars(s, 3 + 3 * l, cell_columns);
    GridBars(s, 4 + 3 * l, cell_columns);
  }
}

// The code entry box over the cell of slot (i, j).
Box CodeEntryBox(int i, int j) {
  const int top = 1 + 3 * j;
  const int left = 9 * i;
  return {top, left, top + 5, left + 12};
}

// The code entry box: frame, prompt on row 24, the three lines of text and
// the blank field, with the cursor on the field.
void DrawCodeEntryBox(Session& s, const Box& box) {
  const int top = box.top;
  const int left = box.left;
  ClearBox(s, box);
  DrawBox(s, box);
  SetColor(s, kWhite, kBlack);
  WriteAt(s, kCodePromptRow, kCodePromptColumn, kCodePrompt);
  SetColor(s, kYellow, kBlack);
  s.screen.ShowCursor(false);
  WriteAt(s, top + 1, left + 2, "Enter the");
  WriteAt(s, top + 2, left + 2, "Code to ");
  WriteAt(s, top + 3, left + 2, "be sent ");
  SetColor(s, kBlack, kLightGrey);
  WriteAt(s, top + 4, left + 4, "   ");
  Locate(s, top + 4, left + 4);
  s.screen.ShowCursor(true);
}

// The typed decimal code: nothing typed is 0, anything above 255 is the
// not-used code.
int EnteredCode(const std::string& text) {
  const int number = text.empty() ? 0 : std::stoi(text);
  return number > 255 ? kRs232NotUsed : number;
}

CodeChange EnterRs232Code(Session& s, int i, int j) {
  const Box box = CodeEntryBox(i, j);
  DrawCodeEntryBox(s, box);
  const FieldResult code = EditField(s, FieldSpec{.width = 3, .digits_only = true});
  const CodeChange change{KeyChar(code.last_key) == kEnter, EnteredCode(code.text)};
  ClearBox(s, box);
  WriteAt(s, kCodePromptRow, kCodePromptColumn,
          std::string(std::string_view(kCodePrompt).size(), ' '));
  return change;
}

CodeChange PickPcKey(Session& s) {
  const KeyChoice picked = PickKey(s, PickerMode::Alone);
  return {picked.taken, picked.key_number};
}
}  // namespace

void DrawTableFrame(Session& s, std::string_view title, int indent, int cell_columns,
                    int cell_lines) {
  SetColor(s, kYellow, kBlack);
  s.screen.ShowCursor(false);
  Locate(s, 1, 1);
  Write(s, std::string(static_cast<size_t>(indent), ' '));
  Write(s, title);
  DrawGrid(s, cell_columns, cell_lines);
  SetColor(s, kWhite, kBlack);
  if (UsesRs232Codes(s.model)) {
    WriteAt(s, 24, 10, kRs232Help);
  } else {
    WriteAt(s, 24, 7, kPcHelp);
  }
}

CodeChange ChangeCode(Session& s, int i, int j) {
  return UsesRs232Codes(s.model) ? EnterRs232Code(s, i, j) : PickPcKey(s);
}

void WriteNotUsed(Session& s) {
  const int row = s.screen.CursorRow();
  const int column = s.screen.CursorColumn();
  WriteAt(s, row - 1, column, " not ");
  WriteAt(s, row, column, " used");
  Locate(s, row, column);
}

namespace table {

bool StepSlot(int& slot, int& first, int visible, int total, int step) {
  if (step > 0) {
    if (slot < visible) {
      ++slot;
      return false;
    }
    if (first + visible >= total) return false;
    ++first;
    return true;
  }
  if (slot > 1) {
    --slot;
    return false;
  }
  if (first == 0) return false;
  --first;
  return true;
}

std::string SlotNumber(int n) { return (n <= 9 ? " 0" : " ") + std::to_string(n); }

std::string PinText(int pin_code) { return std::string("(PIN  ") + PinLetter(pin_code) + ")"; }

void WriteCell(Session& s, int row, int column, int code) {
  const LabelLines label = UsesRs232Codes(s.model) ? CodeLabel(code) : KeyLabel(code);
  SetColor(s, kLightGrey, kBlack);
  WriteAt(s, row, column, label.top);
  WriteAt(s, row + 1, column, label.bottom);
}

namespace {
void RunMacroEditor(Session& s, int position) {
  EditMacro(s, position);
  UpdateMacroMarker(s.model, position);
}

// What a key other than an arrow did to the cell under the cursor.
enum class CellResult { Unchanged, Redraw, Leave };

// Enter, 0, M/m and Esc on position p, shown in slot (i, j).
CellResult ActOnCell(Session& s, char key, int position, int i, int j) {
  const bool pc_codes = !UsesRs232Codes(s.model);
  int16_t& entry = s.model.codes[position];
  switch (key) {
    case kEnter:
      if (pc_codes && IsMacroMarker(entry)) {
        RunMacroEditor(s, position);
      } else if (const CodeChange change = ChangeCode(s, i, j); change.entered) {
        entry = static_cast<int16_t>(change.value);
      }
      return CellResult::Redraw;
    case '0':
      entry = static_cast<int16_t>(NotUsedCode(s.model));
      WriteNotUsed(s);
      return CellResult::Unchanged;
    case 'M':
    case 'm':
      if (!pc_codes) return CellResult::Unchanged;
      RunMacroEditor(s, position);
      return CellResult::Redraw;
    case kEsc:
      ResetScreen(s);
      return CellResult::Leave;
    default:
      return CellResult::Unchanged;
  }
}
}  // namespace

CommandEnd RunEditor(Session& s, const Editor& editor) {
  ResetScreen(s);
  editor.draw();
  for (;;) {
    const Cursor at = editor.cursor();
    Locate(s, CellRow(at.j) + 1, CellColumn(at.i));
    s.screen.ShowCursor(true);
    const std::string key = WaitKey(s);
    if (IsExtendedKey(key)) {
      editor.move(ScanCode(key));
      continue;
    }
    switch (ActOnCell(s, KeyChar(key), at.position, at.i, at.j)) {
      case CellResult::Leave:
        return {MenuEntry::MenuFullRedraw, ""};
      case CellResult::Redraw:
        editor.draw();
        break;
      case CellResult::Unchanged:
        break;
    }
  }
}

}  // namespace table
}  // namespace qt77
