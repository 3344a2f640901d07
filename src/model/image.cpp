// The configuration image codec: device order, macro packing and unpacking,
// and the encoder and decoder built from them.
#include "model/image.h"

#include <algorithm>

namespace qt77 {

namespace {

// The last cell whose value a make list may end in: the break length must
// still fit after it.
constexpr int kMakeListLastCell = kMacroAreaEnd - 1;
// Steps are written only while the write pointer is at most here, so that a
// two-byte delay still ends inside the macro area.
constexpr int kLastStepStart = kMacroAreaEnd - 2;

// Rank of signal `index` among the `count` signals of its kind that start at
// pin slot `first`: how many of them sort strictly below it by pin letter,
// a signal with no valid pin sorting below A.
int Rank(const ConfigModel& model, int first, int count, int index) {
  const int key = PinNumber(model.working[kPinAssignment + first + index]);
  int rank = 0;
  for (int other = 0; other < count; ++other) {
    if (PinNumber(model.working[kPinAssignment + first + other]) < key) ++rank;
  }
  return rank;
}

bool HasPin(const ConfigModel& model, int slot) {
  return PinNumber(model.working[kPinAssignment + slot]) >= 0;
}

// A code table entry as the image stores it: every cell ends up 0..255.
int16_t ImageCode(const ConfigModel& model, int16_t entry) {
  if (UsesRs232Codes(model)) return entry >= 0 && entry <= 255 ? entry : kRs232NotUsed;
  return entry >= 0 ? entry : 0;
}

void WriteCodeArea(ConfigModel& model) {
  const int rows = model.RowCount();
  const int columns = model.ColumnCount();
  if (!LayoutValid(rows, columns)) return;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int16_t entry = model.codes[PositionIndex(model, r, c)];
      model.working[CrossingCell(model, r, c)] = ImageCode(model, entry);
    }
  }
  for (int k = 0; k < DiscreteInputCount(model); ++k) {
    model.working[InputCell(model, k)] =
        ImageCode(model, model.codes[InputPositionIndex(model, k)]);
  }
}

void ReadCodeArea(ConfigModel& model) {
  const int rows = model.RowCount();
  const int columns = model.ColumnCount();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      model.codes[PositionIndex(model, r, c)] = model.working[CrossingCell(model, r, c)];
    }
  }
  for (int k = 0; k < DiscreteInputCount(model); ++k) {
    model.codes[InputPositionIndex(model, k)] = model.working[InputCell(model, k)];
  }
}

// The lowest position 0..143 whose code table entry is `value`, -1 for none.
int MarkerPosition(const ConfigModel& model, int value) {
  for (int p = 0; p < kMaxPositions; ++p) {
    if (model.codes[p] == value) return p;
  }
  return -1;
}

// A step the image can hold: a key make or break byte (127 is the delay
// escape), or a delay of 1..256 ticks (500 meaning 256 as well).
bool StorableStep(int step) {
  if (IsDelay(step)) return step <= kDelayBase + kLongestDelay;
  return step >= 1 && step <= 255 && step != kDelayEscape;
}

struct Packer {
  ConfigModel& model;
  int write = kMacroAreaStart;  // the next length cell between blocks
  int number = 1;
  bool dropped = false;
};

// Packs slots base..base+15 of `lists` after a length cell at the write
// pointer; no step ends past `last_cell`. Leaves the pointer on the next
// length cell.
void PackList(Packer& packer, const MacroLists& lists, int base, int last_cell) {
  auto& cells = packer.model.working;
  const int length_cell = packer.write;
  int& w = packer.write;
  for (int slot = base; slot < base + kStepsPerList && lists[slot] != 0; ++slot) {
    const int step = lists[slot];
    const bool delay = IsDelay(step);
    if (!StorableStep(step) || w > kLastStepStart || w + (delay ? 2 : 1) > last_cell) {
      packer.dropped = true;
      break;
    }
    if (delay) cells[++w] = kDelayEscape;
    cells[++w] = static_cast<int16_t>(delay ? (step - kDelayBase) % 256 : step);
  }
  cells[length_cell] = static_cast<int16_t>(w - length_cell);
  ++w;
}

// One code area cell above 127. A cell that no position's entry matches is
// made "not used", so it carries no block; a macro whose two length cells or
// whose number no longer fit is dropped whole the same way.
void PackCell(Packer& packer, int cell) {
  ConfigModel& model = packer.model;
  const int position = MarkerPosition(model, model.working[cell]);
  if (position < 0) {
    model.working[cell] = 0;
    return;
  }
  if (packer.number > kMaxMacroNumber || packer.write > kMacroAreaEnd - 1) {
    model.working[cell] = 0;
    packer.dropped = packer.dropped || MacroPresent(model, position);
    return;
  }
  model.working[cell] = static_cast<int16_t>(kMacroMarkerBase + packer.number++);
  PackList(packer, model.macros[position], 0, kMakeListLastCell);
  PackList(packer, model.macros[position], kBreakBase, kMacroAreaEnd);
}

// Reads the list whose length cell is `cell` into slots base..base+15 of
// position `position` (or nowhere for -1); returns the next length cell.
// Steps past the 16th are read but not kept; a list cut off at the end of the
// macro area ends there.
int UnpackList(ConfigModel& model, int position, int base, int cell) {
  std::array<int16_t, kStepsPerList> steps{};
  const int length = cell <= kMacroAreaEnd ? model.working[cell] : 0;
  const int end = std::min(cell + length, kMacroAreaEnd);
  int count = 0;
  for (int at = cell + 1; at <= end; ++at) {
    int step = model.working[at];
    if (step == kDelayEscape) {
      if (at == kMacroAreaEnd) break;
      step = kDelayBase + model.working[++at];
      if (step == kDelayBase) step = kDelayBase + kLongestDelay;
    }
    if (count < kStepsPerList) steps[count] = static_cast<int16_t>(step);
    ++count;
  }
  if (position >= 0) std::copy(steps.begin(), steps.end(), model.macros[position].begin() + base);
  return cell + 1 + length;
}

}  // namespace

bool LayoutValid(int rows, int columns) {
  return rows >= 0 && columns >= 0 && rows <= 23 && columns <= 23 && rows + columns <= kSignalCount;
}

int CrossingCell(const ConfigModel& model, int row, int column) {
  const int rows = model.RowCount();
  const int columns = model.ColumnCount();
  if (!HasPin(model, row) || !HasPin(model, rows + column)) return kNoPinCell;
  return columns * Rank(model, 0, rows, row) + Rank(model, rows, columns, column);
}

int InputCell(const ConfigModel& model, int input) {
  const int rows = model.RowCount();
  const int columns = model.ColumnCount();
  const int first = rows + columns;
  if (!HasPin(model, first + input)) return kNoPinCell;
  return rows * columns + Rank(model, first, DiscreteInputCount(model), input);
}

bool PackMacros(ConfigModel& model) {
  std::fill(model.working.begin() + kMacroAreaStart, model.working.begin() + kMacroAreaEnd + 1, 0);
  if (UsesRs232Codes(model)) return false;
  Packer packer{model};
  for (int cell = 0; cell <= kCodeAreaEnd; ++cell) {
    if (IsMacroMarker(model.working[cell])) PackCell(packer, cell);
  }
  return packer.dropped;
}

// Every code area cell above 127 owns one block, in cell order, whether or not
// a position's entry matches it: a cell with no match has its block read and
// dropped, so that the blocks after it still reach their own cells.
void UnpackMacros(ConfigModel& model) {
  if (UsesRs232Codes(model)) return;
  int cell = kMacroAreaStart;
  for (int a = 0; a <= kCodeAreaEnd; ++a) {
    if (!IsMacroMarker(model.working[a])) continue;
    const int position = MarkerPosition(model, model.working[a]);
    cell = UnpackList(model, position, 0, cell);
    cell = UnpackList(model, position, kBreakBase, cell);
  }
  for (int p = 0; p < kMaxPositions; ++p) {
    if (IsMacroMarker(model.codes[p])) model.codes[p] = static_cast<int16_t>(kMacroMarkerBase + p);
  }
}

bool EncodeImage(ConfigModel& model) {
  WriteCodeArea(model);
  return PackMacros(model);
}

bool DecodeImage(ConfigModel& model) {
  if (!LayoutValid(model.received[kRowCount], model.received[kColumnCount])) return false;
  std::copy(model.received.begin(), model.received.end(), model.working.begin());
  ReadCodeArea(model);
  UnpackMacros(model);
  return true;
}

}  // namespace qt77
