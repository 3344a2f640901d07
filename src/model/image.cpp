// The configuration image codec: device order, macro packing and unpacking,
// and the encoder and decoder built from them.
#include "model/image.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace qt77 {

namespace {

// The last cell whose value a make list may end in: the break length must
// still fit after it.
constexpr int kMakeListLastCell = kMacroAreaEnd - 1;
// Steps are written only while the write pointer is at most here, so that a
// two-byte delay still ends inside the macro area.
constexpr int kLastStepStart = kMacroAreaEnd - 2;

// The device order of the signal slots, worked out once per encode or decode:
// each slot's rank among the signals of its kind (rows, columns, discrete
// inputs) by pin letter, a signal with no valid pin sorting below A; -1 for a
// slot with no valid pin.
struct DeviceOrder {
  int rows = 0;
  int columns = 0;
  std::array<int, kSignalCount> rank{};
};

// Ranks slots first..first+count-1 by counting: the rank of a slot is the
// number of slots of the group in lower pin buckets (bucket 0 is "no pin").
void RankGroup(const ConfigModel& model, int first, int count, DeviceOrder& order) {
  std::array<int, kSignalCount + 1> below{};
  for (int s = first; s < first + count; ++s) {
    ++below[PinNumber(model.working[kPinAssignment + s]) + 1];
  }
  int total = 0;
  for (int& bucket : below) total += std::exchange(bucket, total);
  for (int s = first; s < first + count; ++s) {
    const int pin = PinNumber(model.working[kPinAssignment + s]);
    order.rank[s] = pin < 0 ? -1 : below[pin + 1];
  }
}

// For a layout that LayoutValid rejects every slot counts as having no pin.
DeviceOrder OrderOf(const ConfigModel& model) {
  DeviceOrder order{model.RowCount(), model.ColumnCount(), {}};
  order.rank.fill(-1);
  if (!LayoutValid(order.rows, order.columns)) return order;
  const int first_input = order.rows + order.columns;
  RankGroup(model, 0, order.rows, order);
  RankGroup(model, order.rows, order.columns, order);
  RankGroup(model, first_input, kSignalCount - first_input, order);
  return order;
}

int CrossingCell(const DeviceOrder& order, int row, int column) {
  const int row_rank = order.rank[row];
  const int column_rank = order.rank[order.rows + column];
  if (row_rank < 0 || column_rank < 0) return kNoPinCell;
  return order.columns * row_rank + column_rank;
}

int InputCell(const DeviceOrder& order, int input) {
  const int rank = order.rank[order.rows + order.columns + input];
  return rank < 0 ? kNoPinCell : order.rows * order.columns + rank;
}

// A code table entry as the image stores it: every cell ends up 0..255.
int16_t ImageCode(const ConfigModel& model, int16_t entry) {
  if (UsesRs232Codes(model)) return entry >= 0 && entry <= 255 ? entry : kRs232NotUsed;
  return entry >= 0 ? entry : 0;
}

void WriteCodeArea(ConfigModel& model) {
  const DeviceOrder order = OrderOf(model);
  if (!LayoutValid(order.rows, order.columns)) return;
  for (int r = 0; r < order.rows; ++r) {
    for (int c = 0; c < order.columns; ++c) {
      const int16_t entry = model.codes[PositionIndex(model, r, c)];
      model.working[CrossingCell(order, r, c)] = ImageCode(model, entry);
    }
  }
  for (int k = 0; k < DiscreteInputCount(model); ++k) {
    model.working[InputCell(order, k)] =
        ImageCode(model, model.codes[InputPositionIndex(model, k)]);
  }
}

void ReadCodeArea(ConfigModel& model) {
  const DeviceOrder order = OrderOf(model);
  for (int r = 0; r < order.rows; ++r) {
    for (int c = 0; c < order.columns; ++c) {
      model.codes[PositionIndex(model, r, c)] = model.working[CrossingCell(order, r, c)];
    }
  }
  for (int k = 0; k < DiscreteInputCount(model); ++k) {
    model.codes[InputPositionIndex(model, k)] = model.working[InputCell(order, k)];
  }
}

// The lowest position 0..143 whose code table entry is `value`, -1 for none,
// looked up in a table made once per pack or unpack. The table covers every
// byte and every position's marker; rarer values are searched for.
class MarkerPositions {
 public:
  explicit MarkerPositions(const ConfigModel& model) : model_(model) {
    lowest_.fill(-1);
    for (int p = kMaxPositions - 1; p >= 0; --p) {
      const int value = model.codes[p];
      if (InTable(value)) lowest_[static_cast<std::size_t>(value)] = static_cast<int16_t>(p);
    }
  }

  int Of(int value) const {
    if (InTable(value)) return lowest_[static_cast<std::size_t>(value)];
    const auto* first = model_.codes.begin();
    const auto* found = std::find(first, first + kMaxPositions, value);
    return found == first + kMaxPositions ? -1 : static_cast<int>(found - first);
  }

 private:
  static constexpr int kSize = kMacroMarkerBase + kMaxPositions;
  static bool InTable(int value) { return value >= 0 && value < kSize; }

  const ConfigModel& model_;
  std::array<int16_t, kSize> lowest_{};
};

// A step the image can hold: a key make or break byte (127 is the delay
// escape), or a delay of 1..256 ticks (500 meaning 256 as well).
bool StorableStep(int step) {
  if (IsDelay(step)) return step <= kDelayBase + kLongestDelay;
  return step >= 1 && step <= 255 && step != kDelayEscape;
}

struct Packer {
  ConfigModel& model;
  MarkerPositions markers{model};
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
  const int position = packer.markers.Of(model.working[cell]);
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
  return CrossingCell(OrderOf(model), row, column);
}

int InputCell(const ConfigModel& model, int input) { return InputCell(OrderOf(model), input); }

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
  const MarkerPositions markers(model);
  int cell = kMacroAreaStart;
  for (int a = 0; a <= kCodeAreaEnd; ++a) {
    if (!IsMacroMarker(model.working[a])) continue;
    const int position = markers.Of(model.working[a]);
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

ImageBytes WorkingBytes(const ConfigModel& model) {
  ImageBytes bytes{};
  for (size_t a = 0; a < bytes.size(); ++a) bytes[a] = static_cast<uint8_t>(model.working[a]);
  return bytes;
}

}  // namespace qt77
