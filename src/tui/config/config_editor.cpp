// The configuration editor: the field loop over the two counts and the 24 pin
// cells of the configuration table, the count and pin rules, the help box.
#include "tui/config/config_editor.h"

#include <array>
#include <string>

#include "tui/main_screen.h"
#include "tui/screen.h"

namespace qt77 {

namespace {
constexpr std::array<const char*, 13> kHelpLines = {
    "    EDIT THE CONFIGURATION    ",
    " ",
    " First define the # of Columns",
    " and Rows.",
    " ",
    " Next assign the QT-77 pin to ",
    " be used for that Row, Column ",
    " or Input. (Use pin names A-X)",
    " ",
    " ",
    " ",
    " ",
    "   <Press Esc When Finished>",
};

constexpr int kMaxCount = 24;
// Field 0 is the row count, 1 the column count, 2..25 the pins of slots 0..23.
constexpr int kFieldCount = 26;

constexpr Box kHelpBox{8, 38, 22, 70};

struct FieldCell {
  int row;
  int column;
  int width;
};

FieldCell CellOf(int field) {
  if (field == 0) return {7, 23, 2};
  if (field == 1) return {8, 23, 2};
  const SlotPlace place = SlotPlaceOf(field - 2);
  return {place.row, place.letter_column, 1};
}

// Runs the entry field over the cell; the cell's current text is kept and
// typing overwrites it from the left.
FieldResult RunField(Session& s, int field) {
  const FieldCell cell = CellOf(field);
  Locate(s, cell.row, cell.column);
  s.screen.ShowCursor(true);
  return EditField(
      s,
      FieldSpec{
          .width = cell.width, .digits_only = field < 2, .keep_text = true, .arrows_exit = true});
}

int DecimalValue(const std::string& digits) {
  int n = 0;
  for (char c : digits) {
    if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
  }
  return n;
}

// Stores the pin of a typed letter (a..x in either case; anything else is
// pin A) and shows its letter. An entry that reads back empty (a typed
// blank) keeps the pin and shows its letter again.
void ApplyPin(Session& s, int field, const std::string& text) {
  const int slot = field - 2;
  int16_t& pin = s.model.working[kPinAssignment + slot];
  if (!text.empty()) {
    const int code = PinCodeOfLetter(text[0]);
    pin = static_cast<int16_t>(code < 0 ? kPinCodes[0] : code);
  }
  const FieldCell cell = CellOf(field);
  SetColor(s, kBlack, kLightGrey);
  WriteAt(s, cell.row, cell.column, std::string(1, PinLetter(pin)));
}

// Applies a typed count n to field 0 (rows) or 1 (columns): a count of 24 or
// more is ignored; the other count gives way so the sum stays at 24 or less,
// and a matrix keeps at least one row and one column or has none.
void ApplyCount(ConfigModel& model, int field, int n) {
  int16_t& own = model.working[field == 0 ? kRowCount : kColumnCount];
  int16_t& other = model.working[field == 0 ? kColumnCount : kRowCount];
  if (n < kMaxCount) {
    own = static_cast<int16_t>(n);
    if (own + other > kMaxCount) other = static_cast<int16_t>(kMaxCount - own);
  }
  if (own > 0 && other == 0) other = 1;
  if (own == 0) other = 0;
}

void ApplyField(Session& s, int field, const std::string& text) {
  if (field >= 2) {
    ApplyPin(s, field, text);
    return;
  }
  if (text.empty()) return;
  ApplyCount(s.model, field, DecimalValue(text));
  DrawConfigTable(s);
}

int NextField(int field, char end_key) {
  if (end_key == kScanUp) return (field + kFieldCount - 1) % kFieldCount;
  return (field + 1) % kFieldCount;
}
}  // namespace

void DrawConfigHelp(Session& s) {
  ClearBox(s, kHelpBox);
  DrawBox(s, kHelpBox);
  SetColor(s, kYellow, kBlack);
  for (size_t i = 0; i < kHelpLines.size(); ++i) {
    WriteAt(s, 9 + static_cast<int>(i), 39, kHelpLines[i]);
  }
}

CommandEnd EditConfiguration(Session& s) {
  const int rows = s.model.RowCount();
  const int columns = s.model.ColumnCount();
  if (s.SidePanelShown != SidePanel::ConfigTable) {
    ClearSidePanel(s);
    DrawConfigTable(s);
  }
  DrawConfigHelp(s);
  int field = 0;
  FieldResult entry;
  for (;;) {
    entry = RunField(s, field);
    const char end_key = KeyChar(entry.last_key);
    if (end_key == kEsc) break;
    if (entry.typed) ApplyField(s, field, entry.text);
    field = NextField(field, end_key);
  }
  // What was typed into the field left with Esc is not stored: show the
  // stored values in its cells again.
  if (entry.typed) DrawConfigTable(s);
  ClearBox(s, kHelpBox);
  // Another layout ranks the crossings and inputs anew: each key position
  // now stands for another one.
  const bool relaid = rows != s.model.RowCount() || columns != s.model.ColumnCount();
  return {MenuEntry::MenuRedraw, relaid ? "keys re-ranked; Ctrl-Z takes it back" : ""};
}

}  // namespace qt77
