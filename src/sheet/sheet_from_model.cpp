// The configuration model read into a wiring sheet's input.
#include "sheet/sheet_from_model.h"

#include <algorithm>

#include "keys/key_labels.h"
#include "model/image.h"
#include "options/option_rows.h"
#include "platform/cp437.h"
#include "sheet/sheet.h"
#include "sheet/svg_writer.h"

namespace qt77 {

namespace {
// Strips blanks only, not tabs or newlines, from both ends. "  A " has its first and last
// non-blank at index 2, so the length is 2 - 2 + 1 = 1.
std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // An all-blank or empty text has to leave here: substr with npos as its start would throw.
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The arrows of the labels are code page 437 characters; the sheet is UTF-8.
std::string Utf8Label(std::string_view text) {
  std::string out;
  // The cast to uint8_t keeps characters from 128 up from turning negative where char is signed.
  for (char c : Trim(text)) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

// A key's name: its label's two lines in one ("LEFT SHIFT", "A").
std::string KeyName(int key_number) {
  const LabelLines label = KeyLabel(key_number);
  const std::string top = Utf8Label(label.top), bottom = Utf8Label(label.bottom);
  // A label with a blank top line gives its bottom line alone, so no stray space leads the name.
  return top.empty() ? bottom : top + " " + bottom;
}

// The number n of each position's macro ("Mn"), 0 for none: the image numbers
// its macros 1, 2, 3... in the order of the cells that carry them.
using MacroNumbers = std::array<int, kMaxPositions>;

// Collects every crossing and input with its cell, sorts by cell, then hands out numbers in that
// order. If cells 5 and 2 carry macros, cell 2 gets 1 and cell 5 gets 2, whichever was collected
// first. The result is indexed by position, not by cell, because the codes and macros are looked
// up by position.
MacroNumbers NumberMacros(const ConfigModel& model) {
  std::vector<std::pair<int, int>> cells;  // (cell, position)
  const int rows = model.RowCount(), columns = model.ColumnCount();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c)
      cells.emplace_back(CrossingCell(model, r, c), PositionIndex(model, r, c));
  }
  for (int k = 0; k < DiscreteInputCount(model); ++k)
    cells.emplace_back(InputCell(model, k), InputPositionIndex(model, k));
  // Pairs compare by their first member, so the cell decides the order and the position only
  // breaks ties.
  std::sort(cells.begin(), cells.end());
  MacroNumbers numbers{};
  int next = 1;
  for (const auto& [cell, position] : cells) {
    // A code above kHighestKeyCode marks a macro. Other positions keep the 0 that the braces gave
    // them and use up no number.
    if (model.codes[static_cast<size_t>(position)] > kHighestKeyCode)
      numbers[static_cast<size_t>(position)] = next++;
  }
  return numbers;
}

// Meaningful only for a position that carries a macro; any other would read "M0". CellOf asks for
// the name only after checking the code.
std::string MacroName(const MacroNumbers& numbers, int position) {
  return "M" + std::to_string(numbers[static_cast<size_t>(position)]);
}

// Turns a position's code into what the sheet shows. The kind chosen here also steers NoteCell,
// which records key uses and macros by it.
SheetCell CellOf(const ConfigModel& model, const MacroNumbers& numbers, int position) {
  const int code = model.codes[static_cast<size_t>(position)];
  // This test comes first because in RS-232 mode the codes are not key numbers: one above
  // kHighestKeyCode is still a plain code there and no macro.
  if (UsesRs232Codes(model)) {
    if (code == kRs232NotUsed) return {CellKind::NotUsed, "not used", ""};
    return {CellKind::Code, std::to_string(code), Trim(CodeLabel(code).bottom)};
  }
  if (code > kHighestKeyCode) return {CellKind::Macro, MacroName(numbers, position), ""};
  // Every code that reaches this line is within the key range, but a number without a key behind
  // it is shown as unused. A cell of kind Key therefore has a key that FindKey knows.
  if (FindKey(code) == nullptr) return {CellKind::NotUsed, "not used", ""};
  return {CellKind::Key, KeyName(code), ""};
}

// A step value packs its kind into its range: from 500 up it is a delay, from 129 to 499 the
// release of key value - 128, and up to 128 the press of that key. So 44 is "make" of key 44 and
// 172 is "break" of the same key.
std::string StepText(int value) {
  if (value >= 500) {
    // Delays count in tens of milliseconds above 500: 505 gives 5 tens, "delay 50 ms". The value
    // 500 itself stands for 256 tens, "delay 2560 ms", not for no delay.
    const int tens = value == 500 ? 256 : value - 500;
    return "delay " + std::to_string(tens * 10) + " ms";
  }
  if (value > 128) return "break " + KeyName(value - 128);
  return "make " + KeyName(value);
}

// Reads one list of a macro, from slot `first` up to a 0 or to kStepsPerList slots, so a full list
// needs no closing 0. The press steps start at slot 0 and the release steps at kBreakBase.
std::vector<int> ListSteps(const MacroLists& lists, int first) {
  std::vector<int> steps;
  for (int slot = first; slot < first + kStepsPerList && lists[static_cast<size_t>(slot)] != 0;
       ++slot) {
    steps.push_back(lists[static_cast<size_t>(slot)]);
  }
  return steps;
}
}  // namespace

namespace {
// Keeps one entry per key and each sender once within it. A macro that presses the same key twice
// is thus listed once, and keys and senders stay in the order they were first met.
void AddUse(SheetInput& sheet, int key_number, const std::string& sender) {
  auto use = std::find_if(sheet.key_uses.begin(), sheet.key_uses.end(),
                          [&](const SheetKeyUse& u) { return u.key_number == key_number; });
  if (use == sheet.key_uses.end()) {
    sheet.key_uses.push_back({key_number, {sender}});
  } else if (std::find(use->senders.begin(), use->senders.end(), sender) == use->senders.end()) {
    use->senders.push_back(sender);
  }
}

// The macro of a position in words: its press steps, then its release steps.
SheetMacro MacroOf(const ConfigModel& model, int position, const std::string& name,
                   const std::string& sender) {
  const MacroLists& lists = model.macros[static_cast<size_t>(position)];
  SheetMacro macro{name, sender, {}};
  for (int value : ListSteps(lists, 0)) macro.steps.push_back(StepText(value));
  const std::vector<int> release = ListSteps(lists, kBreakBase);
  for (size_t i = 0; i < release.size(); ++i) {
    macro.steps.push_back((i == 0 ? "on release: " : "") + StepText(release[i]));
  }
  return macro;
}

// Records what a crossing or input sends: its key, or its macro and the keys
// the macro presses.
void NoteCell(SheetInput& sheet, const ConfigModel& model, int position, const SheetCell& cell,
              const std::string& short_name, const std::string& long_name) {
  const int code = model.codes[static_cast<size_t>(position)];
  if (cell.kind == CellKind::Key) AddUse(sheet, code, short_name);
  // Unused cells and RS-232 codes stop here, so a sheet in RS-232 mode gets no key uses and no
  // macros.
  if (cell.kind != CellKind::Macro) return;
  sheet.macros.push_back(MacroOf(model, position, cell.text, long_name));
  // Only the press list is searched for keys; what the release list holds does not count as a use.
  // Delays and other values that FindKey does not know are passed over.
  for (int value : ListSteps(model.macros[static_cast<size_t>(position)], 0)) {
    // The name comes from the macro appended just above, so that append has to stay before this
    // loop.
    if (FindKey(value) != nullptr) AddUse(sheet, value, sheet.macros.back().name);
  }
}

// A signal's line, and its place on the pin it is assigned to.
SheetLine AddSignal(SheetInput& sheet, const ConfigModel& model, int signal, SheetSignal role) {
  // Signals are numbered rows first, then columns, then inputs. With 4 rows and 3 columns, column
  // 2 is signal 6 and input 0 is signal 7.
  const int code = model.working[static_cast<size_t>(kPinAssignment + signal)];
  // A negative pin number means no pin: the signal is then added to no pin but still gets its line
  // in the tables.
  if (PinNumber(code) >= 0)
    sheet.pins[static_cast<size_t>(PinNumber(code))].signals.push_back(role);
  return {SignalName(role), std::string(1, PinLetter(code))};
}

void FillMatrix(SheetInput& sheet, const ConfigModel& model, const MacroNumbers& numbers) {
  const int rows = model.RowCount(), columns = model.ColumnCount();
  for (int r = 0; r < rows; ++r)
    sheet.matrix.rows.push_back(AddSignal(sheet, model, r, {PinRole::Row, r}));
  for (int c = 0; c < columns; ++c) {
    sheet.matrix.columns.push_back(AddSignal(sheet, model, rows + c, {PinRole::Column, c}));
  }
  // The outer vector must have its rows before the loop below appends cells to them by index.
  sheet.matrix.cells.resize(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int position = PositionIndex(model, r, c);
      const SheetCell cell = CellOf(model, numbers, position);
      // The shared middle of the short name: row 1, column 0 gives "1C0", which becomes "R1C0".
      const std::string rc = std::to_string(r) + "C" + std::to_string(c);
      NoteCell(sheet, model, position, cell, "R" + rc,
               "ROW " + std::to_string(r) + " x COL " + std::to_string(c));
      sheet.matrix.cells[static_cast<size_t>(r)].push_back(cell);
    }
  }
}

void FillInputs(SheetInput& sheet, const ConfigModel& model, const MacroNumbers& numbers) {
  const int first_signal = model.RowCount() + model.ColumnCount();
  for (int k = 0; k < DiscreteInputCount(model); ++k) {
    const SheetLine line = AddSignal(sheet, model, first_signal + k, {PinRole::Input, k});
    const int position = InputPositionIndex(model, k);
    const SheetCell cell = CellOf(model, numbers, position);
    NoteCell(sheet, model, position, cell, "I" + std::to_string(k), line.name);
    sheet.inputs.push_back({line, cell});
  }
}

// The ten options by their screen labels, without the colon, and value texts.
void FillOptions(SheetInput& sheet, const ConfigModel& model) {
  for (int row = 1; row <= kOptionRows; ++row) {
    if (IsSpacerRow(row)) continue;
    std::string name = Trim(OptionLabel(row));
    // The second Trim drops blanks that stood before the colon: "NAME :" becomes "NAME". The first
    // one makes sure a colon followed by blanks is the last character.
    if (!name.empty() && name.back() == ':') name = Trim(name.substr(0, name.size() - 1));
    sheet.options.push_back({name, Trim(OptionValueText(model, row))});
  }
}
}  // namespace

// Numbers the macros before any cell is read, since the cell texts use the numbers. The matrix
// goes before the inputs, so a shared pin lists its rows, then columns, then inputs.
SheetInput SheetFromModel(const ConfigModel& model, const SheetTitle& title) {
  SheetInput sheet;
  sheet.file_name = title.file_name;
  sheet.date = title.date;
  sheet.version = title.version;
  sheet.rs232_codes = UsesRs232Codes(model);
  // The 24 pins are lettered by index, 0 as A to 23 as X, the same index AddSignal uses.
  for (size_t i = 0; i < sheet.pins.size(); ++i) sheet.pins[i].letter = static_cast<char>('A' + i);
  const MacroNumbers numbers = NumberMacros(model);
  FillMatrix(sheet, model, numbers);
  FillInputs(sheet, model, numbers);
  // M1, M2 ... M10: a shorter number is a smaller one.
  std::stable_sort(sheet.macros.begin(), sheet.macros.end(), [](const auto& a, const auto& b) {
    // Comparing lengths first puts "M2" before "M10", which plain text order would reverse. The
    // sort is needed because macros were gathered crossings first, while their numbers follow the
    // cells.
    return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
  });
  FillOptions(sheet, model);
  return sheet;
}

}  // namespace qt77
