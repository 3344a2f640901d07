// The macro editor's screen, its memory count and its key loop.
#include "tui/keys/macro_editor.h"

#include <algorithm>
#include <array>
#include <string>

#include "model/key_labels.h"
#include "tui/keys/key_picker.h"
#include "tui/screen.h"

namespace qt77 {

namespace {
// Edits the make list and the break list of one macro through a window of seven steps. EditMacro
// draws the screen once, then loops: it counts the free memory, places the cursor, waits for a key
// and passes it to the extended or the plain key actions. MacroView holds the window, the cursor
// and that count, which the actions check before storing a new step. Changes go straight into the
// session's model, so Esc has nothing left to save.
constexpr int kStepColumns = 7;
// With the window at 10, its seven columns show steps 10 to 16, the end of the list.
constexpr int kLastFirstVisibleStep = kStepsPerList - kStepColumns + 1;  // 10

// What the editor remembers while it runs; reset on every entry.
struct MacroView {
  // Counts from 0 as an index into the model's macros; the screen shows it plus one.
  int position = 0;
  int first_visible_step = 1;
  int cursor_column = 1;  // 1..7
  // Chooses the list the cursor is in: false for the make list, true for the break list, whose
  // slots start at kBreakBase.
  bool break_line = false;
  int free = kMacroMemory;  // as last counted
};

// The bottom row of a three-row cell: make cells cover rows 17 to 19, break cells rows 21 to 23.
int CursorRow(const MacroView& v) { return v.break_line ? 23 : 19; }
// Steps are nine columns apart, eight of cell and one of border: step column 1 starts at 18, step
// column 7 at 72.
int StepColumn(int step_column) { return 9 * step_column + 9; }

int CurrentSlot(const MacroView& v) {
  // Both numbers count from 1, hence the 2: window 3 and cursor column 2 mean step 4, which is
  // slot 3 of the make list or kBreakBase + 3.
  return v.first_visible_step + v.cursor_column - 2 + (v.break_line ? kBreakBase : 0);
}

// Gives a reference into the model, so assigning to it changes the macro at once.
int16_t& CurrentStep(Session& s, const MacroView& v) {
  return s.model.macros[static_cast<size_t>(v.position)][static_cast<size_t>(CurrentSlot(v))];
}

void ShowSteps(Session& s, const MacroView& v) {
  ShowMacroSteps(s, v.position, v.first_visible_step);
}

// One line of the grid: the left corner, then eight label-column fillers and
// a joint seven times, eight more fillers and the right corner.
std::string GridLine(uint8_t left, uint8_t fill, uint8_t joint, uint8_t right) {
  std::string line(1, static_cast<char>(left));
  // Runs eight times, for the label column and seven steps. With the left corner that makes 73
  // characters, columns 7 to 79.
  for (int column = 0; column <= kStepColumns; ++column) {
    line.append(8, static_cast<char>(fill));
    line.push_back(static_cast<char>(column < kStepColumns ? joint : right));
  }
  return line;
}

void DrawMacroLabels(Session& s, int position) {
  SetColor(s, kYellow, kBlack);
  WriteAt(s, 15, 8, "MAC# " + std::to_string(position + 1));
  const std::array<const char*, 3> made = {"WHEN", "INPUT", "MADE"};
  const std::array<const char*, 3> breaks = {"WHEN", "INPUT", "BREAKS"};
  for (int i = 0; i < 3; ++i) {
    WriteAt(s, 17 + i, 9, made[static_cast<size_t>(i)]);
    WriteAt(s, 21 + i, 9, breaks[static_cast<size_t>(i)]);
  }
}

void DrawCommandLine(Session& s) {
  static constexpr std::array<const char*, 12> kParts = {
      "+",     " MAKE  ",      "-", " BREAK  ",   "DEL", " = REMOVE STEP  ",
      "ENTER", " = GET KEY  ", "D", " = DELAY  ", "ESC", " = DONE"};
  Locate(s, 25, 1);
  for (size_t i = 0; i < kParts.size(); ++i) {
    if (i % 2 == 0) SetColor(s, kBlack, kLightGrey);
    if (i % 2 == 1) SetColor(s, kLightGrey, kBlack);
    Write(s, kParts[i]);
  }
}

// The extra blank makes "STEP  9" as wide as "STEP 10", so scrolling leaves no stray digit behind.
std::string StepHeading(int step) {
  return std::string("STEP") + (step < 10 ? " " : "") + " " + std::to_string(step);
}

// The order matters: unused steps and delays are sorted out first, because the last test takes
// whatever remains for a make or a break.
std::array<std::string, 3> StepCellLines(int value) {
  if (value == 0) return {"-----", " not ", " used"};
  if (IsDelay(value)) {
    return {"Delay", "x10ms", PadLeft(" " + std::to_string(DelayTicks(value)), 4) + " "};
  }
  const bool make = value < kBreakOffset;
  const LabelLines label = KeyLabel(make ? value : value - kBreakOffset);
  return {make ? "Make " : "Break", label.top, label.bottom};
}
}  // namespace

void DrawMacroBox(Session& s) {
  SetColor(s, kWhite, kBlack);
  s.screen.ShowCursor(false);
  WriteAt(s, 14, 7, GridLine(201, 205, 203, 187));
  for (int row : {15, 17, 18, 19, 21, 22, 23}) WriteAt(s, row, 7, GridLine(186, ' ', 186, 186));
  for (int row : {16, 20}) WriteAt(s, row, 7, GridLine(204, 205, 206, 185));
  WriteAt(s, 24, 7, GridLine(200, 205, 202, 188));
}

void ShowStepCell(Session& s, int value) {
  // The caller places the cursor at the cell's top left. It is read once, before the writes below
  // move it.
  const int row = s.screen.CursorRow();
  const int column = s.screen.CursorColumn();
  const std::array<std::string, 3> lines = StepCellLines(value);
  for (int i = 0; i < 3; ++i) WriteAt(s, row + i, column, lines[static_cast<size_t>(i)]);
}

void ShowMacroSteps(Session& s, int position, int first_visible_step) {
  const MacroLists& lists = s.model.macros[static_cast<size_t>(position)];
  s.screen.ShowCursor(false);
  for (int c = 1; c <= kStepColumns; ++c) {
    // Both lists scroll together, so one heading serves the make cell and the break cell below it.
    // `first_visible_step` must be 1 to 10, as the slots are not checked.
    const int step = first_visible_step + c - 1;
    SetColor(s, kYellow, kBlack);
    WriteAt(s, 15, StepColumn(c), StepHeading(step));
    SetColor(s, kLightGrey, kBlack);
    Locate(s, 17, StepColumn(c));
    ShowStepCell(s, lists[static_cast<size_t>(step - 1)]);
    Locate(s, 21, StepColumn(c));
    ShowStepCell(s, lists[static_cast<size_t>(step - 1 + kBreakBase)]);
  }
}

int ShowMacroMemory(Session& s) {
  const int free = MacroMemoryFree(s.model);
  SetColor(s, kWhite, kBlack);
  WriteAt(s, 24, 77, "MEM");
  WriteAt(s, 25, 76, PadLeft(" " + std::to_string(std::max(free, 0)), 4));
  // The screen shows no less than 0, but the caller gets the count as it is, which may be
  // negative.
  return free;
}

namespace {
// The cursor moves first and the window scrolls only at its edge: from steps 1 to 7 with the
// cursor on 7, Right shows 2 to 8 with the cursor on 8. At the last step nothing happens.
void MoveRight(Session& s, MacroView& v) {
  if (v.cursor_column < kStepColumns) {
    ++v.cursor_column;
  } else if (v.first_visible_step < kLastFirstVisibleStep) {
    ++v.first_visible_step;
    ShowSteps(s, v);
  }
}

void MoveLeft(Session& s, MacroView& v) {
  if (v.cursor_column > 1) {
    --v.cursor_column;
  } else if (v.first_visible_step > 1) {
    --v.first_visible_step;
    ShowSteps(s, v);
  }
}

// Removes the current step; the later steps of its list move up one slot.
void RemoveStep(Session& s, const MacroView& v) {
  MacroLists& lists = s.model.macros[static_cast<size_t>(v.position)];
  const int last = (v.break_line ? kBreakBase : 0) + kStepsPerList - 1;
  // Stops one short of the last slot because each turn reads the next one; going further would
  // read beyond this list.
  for (int slot = CurrentSlot(v); slot < last; ++slot)
    lists[static_cast<size_t>(slot)] = lists[static_cast<size_t>(slot + 1)];
  // Without this the last step would appear twice after the shift.
  lists[static_cast<size_t>(last)] = 0;
  ShowSteps(s, v);
}

void ActOnExtendedKey(Session& s, MacroView& v, char scan) {
  if (scan == kScanDown) v.break_line = true;
  if (scan == kScanUp) v.break_line = false;
  if (scan == kScanRight) MoveRight(s, v);
  if (scan == kScanLeft) MoveLeft(s, v);
  if (scan == kScanDel) RemoveStep(s, v);
}

// The delay step of a typed count: below 1 is 1, above 256 is the long delay.
int16_t DelayStep(const std::string& typed) {
  // std::stoi throws on text without a number; the empty field is handled here and EditField
  // admits only digits. So an empty field or "0" gives a delay of 1, and "300" the long delay.
  const int count = typed.empty() ? 0 : std::stoi(typed);
  if (count > kLongestDelay) return kDelayBase;
  return static_cast<int16_t>(kDelayBase + std::max(count, 1));
}

void EnterDelay(Session& s, const MacroView& v) {
  // Uses the count taken before this key. With no memory free, replacing a step that is already
  // used is refused too.
  if (v.free <= 0) {
    Beep(s);
    return;
  }
  const int row = CursorRow(v);
  const int column = StepColumn(v.cursor_column);
  SetColor(s, kWhite, kBlack);
  WriteAt(s, row - 2, column, "DELAY");
  WriteAt(s, row - 1, column, "x10ms");
  WriteAt(s, row, column, "     ");
  // One column in, where ShowStepCell puts the first digit of a three-digit count.
  Locate(s, row, column + 1);
  const FieldResult count = EditField(s, FieldSpec{.width = 3, .digits_only = true});
  // Esc keeps the old step; any other key that ends the field stores the count. The redraw follows
  // either way, to replace the entry prompt.
  if (KeyChar(count.last_key) != kEsc) CurrentStep(s, v) = DelayStep(count.text);
  ShowSteps(s, v);
}

void GetKey(Session& s, const MacroView& v) {
  const KeyChoice picked = PickKey(s, PickerMode::OverMacroEditor);
  if (v.free <= 0) {
    Beep(s);  // the picker has run, but nothing is stored
    return;
  }
  if (!picked.taken) return;
  // The cursor's line decides the kind: key 30 is stored as 30 in the make list and as 30 +
  // kBreakOffset in the break list.
  CurrentStep(s, v) = static_cast<int16_t>(picked.key_number + (v.break_line ? kBreakOffset : 0));
  ShowSteps(s, v);
}

// "+" turns a break step into the make of its key, "-" the reverse.
void Retype(Session& s, const MacroView& v, bool to_make) {
  int16_t& step = CurrentStep(s, v);
  // Only a step of the opposite kind is converted; shifting any other value by the offset would
  // not give the same key. The step stays in its list, so a make can stand in the break list and
  // the reverse.
  if (to_make ? !IsBreak(step) : !IsMake(step)) return;
  step = static_cast<int16_t>(to_make ? step - kBreakOffset : step + kBreakOffset);
  ShowSteps(s, v);
}

void ActOnKey(Session& s, const MacroView& v, char ch) {
  if (ch == 'D' || ch == 'd') EnterDelay(s, v);
  if (ch == kEnter) GetKey(s, v);
  if (ch == '+') Retype(s, v, true);
  if (ch == '-') Retype(s, v, false);
}

// The box must precede the labels and steps, because its rows are written with blanks between the
// borders and would wipe them.
void DrawMacroScreen(Session& s, const MacroView& v) {
  DrawKeyboardPicture(s, PickerMode::OverMacroEditor);
  DrawMacroBox(s);
  DrawMacroLabels(s, v.position);
  DrawCommandLine(s);
  ShowSteps(s, v);
}

void ClearMacroScreen(Session& s) {
  ClearKeyboardPicture(s);
  // Wide enough for the grid and the memory count, which both end in column 79.
  const std::string blanks(79, ' ');
  for (int row = 14; row <= 25; ++row) WriteAt(s, row, 1, blanks);
}
}  // namespace

void EditMacro(Session& s, int position) {
  // The functions below index the model's macros with this number unchecked, so a bad one is
  // turned away before anything is drawn.
  if (position < 0 || position >= kMaxPositions) return;
  MacroView v;
  v.position = position;
  DrawMacroScreen(s, v);
  for (;;) {
    // Recounted on each turn, since the last key may have changed a step. It has to come before
    // Locate, as its writes move the cursor.
    v.free = ShowMacroMemory(s);
    Locate(s, CursorRow(v), StepColumn(v.cursor_column));
    s.screen.ShowCursor(true);
    const std::string key = WaitKey(s);
    if (IsExtendedKey(key)) {
      ActOnExtendedKey(s, v, ScanCode(key));
    } else if (KeyChar(key) == kEsc) {
      break;
    } else {
      ActOnKey(s, v, KeyChar(key));
    }
  }
  ClearMacroScreen(s);
}

}  // namespace qt77
