// Reading an image into its readable form and building the image back.
#include "text/config_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "model/image.h"
#include "model/option_values.h"
#include "text/key_names.h"

namespace qt77 {

namespace {
// StepName multiplies delay ticks by this and DelayStep divides by it, so 5 ticks read "delay 50
// ms" and parse back to 5.
constexpr int kMsPerTick = 10;

// The start-up model with `image` loaded into it; nullopt when the decoder
// refuses the image.
std::optional<ConfigModel> Loaded(const ImageBytes& image) {
  ConfigModel model;
  // BuildModel starts from the same reset, so ReadConfig can compare a loaded model with a built
  // one byte by byte.
  ResetImage(model);
  model.received = image;
  if (!DecodeImage(model)) return std::nullopt;
  return model;
}

// The pin codes of `count` signals from slot `first`; 0 for a signal on no
// pin, as its "-" reads back.
std::vector<int> Pins(const ConfigModel& model, int first, int count) {
  std::vector<int> pins;
  for (int s = first; s < first + count; ++s) {
    const int code = model.working[kPinAssignment + s];
    pins.push_back(PinNumber(code) < 0 ? 0 : code);
  }
  return pins;
}

std::vector<int> ListSteps(const MacroLists& lists, int base) {
  std::vector<int> steps;
  // A 0 ends a list early; a full list has no 0 after it, so the slot bound ends that one.
  for (int slot = base; slot < base + kStepsPerList && lists[slot] != 0; ++slot)
    steps.push_back(lists[slot]);
  return steps;
}

// The code of position p, whose code lies in image cell `cell`. A macro
// the image holds is numbered as the key tables number it.
CodeText CodeAt(const ConfigModel& model, const ImageBytes& image, int p, int cell) {
  const int code = model.codes[p];
  if (UsesRs232Codes(model) || !IsMacroMarker(code)) return {code, std::nullopt};
  const MacroLists& lists = model.macros[p];
  const int number = cell <= kCodeAreaEnd && IsMacroMarker(image[cell]) ? p + 1 : 0;
  return {code, MacroText{number, ListSteps(lists, 0), ListSteps(lists, kBreakBase)}};
}

void ReadCodes(const ConfigModel& model, const ImageBytes& image, ConfigText& config) {
  for (int r = 0; r < model.RowCount(); ++r) {
    std::vector<CodeText>& row = config.matrix.emplace_back();
    for (int c = 0; c < model.ColumnCount(); ++c)
      row.push_back(CodeAt(model, image, PositionIndex(model, r, c), CrossingCell(model, r, c)));
  }
  for (int k = 0; k < DiscreteInputCount(model); ++k)
    config.input_codes.push_back(
        CodeAt(model, image, InputPositionIndex(model, k), InputCell(model, k)));
}

// Calls `at(p, cell)` for every key position p and the image cell of its code.
template <typename At>
void ForEachPositionCell(const ConfigModel& model, At at) {
  for (int r = 0; r < model.RowCount(); ++r) {
    for (int c = 0; c < model.ColumnCount(); ++c)
      at(PositionIndex(model, r, c), CrossingCell(model, r, c));
  }
  for (int k = 0; k < DiscreteInputCount(model); ++k)
    at(InputPositionIndex(model, k), InputCell(model, k));
}

// Positions whose signals share a pin share a cell, and send what it holds:
// the decoder puts the cell's macro into the lowest of them, and the others
// are given it too, so that saving writes the cell's macro again whichever
// of them is written last.
void ShareCellMacros(ConfigModel& model) {
  if (UsesRs232Codes(model)) return;
  std::map<int, int> owners;  // cell -> its lowest position
  ForEachPositionCell(model, [&](int p, int cell) {
    if (!IsMacroMarker(model.codes[p])) return;
    const auto [owner, first] = owners.emplace(cell, p);
    if (!first) model.macros[p] = model.macros[owner->second];
  });
}

// Leftover macros: code area cells that no position reads but that carry a
// macro (a save with a larger layout left them there). Saving would pack a
// block for each again from whichever position its value names; the
// readable form keeps each as the image holds it instead. The cell's value
// and its block, where writing puts it, are reserved bytes, and writing
// packs the block from a spare position past the layout's, given its steps.
// The leftover cells of `model`, whose cells hold `cells`.
std::vector<int> LeftoverCells(const ConfigModel& model, const ImageBytes& cells) {
  if (UsesRs232Codes(model)) return {};
  std::array<bool, kMaxPositions> read{};
  ForEachPositionCell(model, [&](int, int cell) {
    if (cell <= kCodeAreaEnd) read[static_cast<size_t>(cell)] = true;
  });
  std::vector<int> leftovers;
  for (int c = 0; c <= kCodeAreaEnd; ++c) {
    if (!read[static_cast<size_t>(c)] && IsMacroMarker(cells[c])) leftovers.push_back(c);
  }
  return leftovers;
}

// The first byte past the blocks of the macro cells of `image` below
// `end_cell`, as the decoder reads them.
int BlocksEnd(const ImageBytes& image, int end_cell) {
  int q = kMacroAreaStart;
  for (int a = 0; a < end_cell; ++a) {
    if (!IsMacroMarker(image[a])) continue;
    for (int list = 0; list < 2; ++list) q += 1 + (q <= kMacroAreaEnd ? image[q] : 0);
  }
  return q;
}

// The macro lists of the block at `start` of `bytes`, as the decoder reads
// it there: in a scratch image a first block fills the area up to `start`.
MacroLists BlockAt(const ImageBytes& bytes, int start) {
  ConfigModel scratch;
  if (start > kMacroAreaEnd) return {};
  std::copy(bytes.begin() + start, bytes.begin() + kMacroAreaEnd + 1,
            scratch.working.begin() + start);
  int cell = 0;
  if (const int filled = start - kMacroAreaStart; filled > 0) {
    const int make = std::min(255, filled - 2);
    scratch.working[kMacroAreaStart] = static_cast<int16_t>(make);
    scratch.working[kMacroAreaStart + 1 + make] = static_cast<int16_t>(filled - 2 - make);
    scratch.working[cell] = scratch.codes[cell] = kMacroMarkerBase;
    ++cell;
  }
  scratch.working[cell] = scratch.codes[cell] = static_cast<int16_t>(kMacroMarkerBase + cell);
  UnpackMacros(scratch);
  return scratch.macros[cell];
}

// Gives each leftover cell of `model`, in cell order, a spare position
// holding `block(i, start)`: the lists of the i-th leftover, whose block
// writing starts at `start`. Leftovers past the spare positions stay as
// they are.
template <typename Block>
void PlaceLeftovers(ConfigModel& model, const std::vector<int>& leftovers, Block block) {
  const int first_spare = model.RowCount() * model.ColumnCount() + DiscreteInputCount(model);
  for (size_t i = 0; i < leftovers.size(); ++i) {
    const int spare = first_spare + static_cast<int>(i);
    if (spare >= kMaxPositions) return;
    ConfigModel trial = model;
    for (size_t j = i; j < leftovers.size(); ++j) trial.working[leftovers[j]] = 0;
    EncodeImage(trial);
    model.macros[spare] = block(i, BlocksEnd(WorkingBytes(trial), leftovers[i]));
    model.working[leftovers[i]] = model.codes[spare] =
        static_cast<int16_t>(kMacroMarkerBase + spare);
  }
}

// The reserved bytes of `config` as an image, 0 where it has none.
ImageBytes ReservedImage(const ConfigText& config) {
  ImageBytes bytes{};
  for (const auto& [address, byte] : config.reserved) bytes[address] = byte;
  return bytes;
}

// The leftover blocks of `image` as reserved bytes of `config`, where
// writing puts them.
void KeepLeftoverBlocks(const ImageBytes& image, ConfigText& config) {
  ConfigModel model = BuildModel(config);
  const std::vector<int> leftovers = LeftoverCells(model, WorkingBytes(model));
  if (leftovers.empty()) return;
  PlaceLeftovers(model, leftovers,
                 [&](size_t i, int) { return BlockAt(image, BlocksEnd(image, leftovers[i])); });
  EncodeImage(model);
  const ImageBytes written = WorkingBytes(model);
  for (const int cell : leftovers) {
    if (!IsMacroMarker(written[cell])) continue;
    int q = BlocksEnd(written, cell);
    for (int list = 0; list < 2 && q <= kMacroAreaEnd; ++list) {
      const int next = q + 1 + written[q];
      for (; q < next && q <= kMacroAreaEnd; ++q) {
        if (written[q] != 0) config.reserved[q] = written[q];
      }
    }
  }
}

// Takes the model as loaded and the image as encoded again; the image serves only for the macro
// numbers. Signal slots run rows, columns, inputs: with 3 rows and 2 columns the inputs start at
// slot 5.
ConfigText Fields(const ConfigModel& model, const ImageBytes& image) {
  ConfigText config;
  const int rows = model.RowCount();
  const int columns = model.ColumnCount();
  config.rows = Pins(model, 0, rows);
  config.columns = Pins(model, rows, columns);
  config.inputs = Pins(model, rows + columns, DiscreteInputCount(model));
  for (int row = 1; row <= kOptionRows; ++row) {
    if (!IsSpacerRow(row))
      config.options.push_back({row, std::string(TrimBlanks(OptionValueText(model, row)))});
  }
  config.rs232 = UsesRs232Codes(model);
  ReadCodes(model, image, config);
  return config;
}

void PlaceCode(ConfigModel& model, int p, const CodeText& code) {
  if (!code.macro) {
    model.codes[p] = static_cast<int16_t>(code.code);
    return;
  }
  // The marker is made from the position, so each macro leads to its own lists. The number in
  // MacroText is for display and is not used here.
  model.codes[p] = static_cast<int16_t>(kMacroMarkerBase + p);
  MacroLists& lists = model.macros[p];
  // Clearing first leaves the 0 that ends a list shorter than kStepsPerList. The copies check no
  // length, so neither list may be longer than that.
  lists.fill(0);
  std::copy(code.macro->press.begin(), code.macro->press.end(), lists.begin());
  std::copy(code.macro->release.begin(), code.macro->release.end(), lists.begin() + kBreakBase);
}

void PlacePins(ConfigModel& model, int first, const std::vector<int>& pins) {
  for (size_t i = 0; i < pins.size(); ++i)
    model.working[kPinAssignment + first + static_cast<int>(i)] = static_cast<int16_t>(pins[i]);
}

// The bits of each image byte that the readable fields give once `model` is
// encoded: the option bits the value texts fix, the cells of the key
// positions, the pins but those of signals on no pin, the counts and the
// macro area. A reserved byte fills in the rest.
std::array<uint8_t, kImageSize> ShownBits(const ConfigModel& model) {
  // A set bit means a field gives that bit, a clear one that it is reserved. BuildModel,
  // ReadConfig and ReservedBitsOf must share this one mask, or bits would be lost or stored twice.
  std::array<uint8_t, kImageSize> shown{};
  for (int r = 0; r < model.RowCount(); ++r) {
    for (int c = 0; c < model.ColumnCount(); ++c) shown[CrossingCell(model, r, c)] = 0xFF;
  }
  for (int k = 0; k < DiscreteInputCount(model); ++k) shown[InputCell(model, k)] = 0xFF;
  for (int a = kMacroAreaStart; a <= kMacroAreaEnd; ++a) shown[a] = 0xFF;
  for (int a = kPinAssignment; a < kPinAssignment + kSignalCount; ++a)
    shown[a] = PinNumber(model.working[a]) >= 0 ? 0xFF : 0;
  for (int a = kTypematicSettings; a <= kKeyboardSettings; ++a)
    shown[a] = static_cast<uint8_t>(ShownOptionBits(model, a));
  shown[kRowCount] = shown[kColumnCount] = 0xFF;
  return shown;
}

// Accepts only a whole, non-negative decimal number. from_chars reports an empty or overflowing
// text through ec, and the ptr test refuses trailing characters, as in "12x". The '-' test is
// needed for "-0", which would otherwise pass as 0. `value` may have been written even when the
// result is false.
bool ParseNumber(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && !text.empty() && text[0] != '-';
}

// The rest of `text` after `prefix`, or nullopt when it does not start so.
std::optional<std::string_view> After(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  return text.substr(prefix.size());
}

int KeyStep(std::string_view name, int offset) {
  // The failure is tested before the offset is added, since -1 plus kBreakOffset would pass for a
  // step.
  const int key = KeyNumberOfName(name);
  return key < 0 ? -1 : offset + key;
}

// "50 ms" gives kDelayBase + 5. "55 ms" is no whole tick, and "0 ms" and anything above
// kLongestDelay ticks are out of range, so these give -1.
int DelayStep(std::string_view text) {
  int ms = 0;
  if (!text.ends_with(" ms") || !ParseNumber(text.substr(0, text.size() - 3), ms)) return -1;
  if (ms % kMsPerTick != 0 || ms < kMsPerTick || ms > kLongestDelay * kMsPerTick) return -1;
  return kDelayBase + ms / kMsPerTick;
}

// "step N" for a step value no name gives: a byte other than 0 and the
// delay escape.
int RawStep(std::string_view text) {
  int value = 0;
  // A 0 in a list would end it in ListSteps and hide the steps after it.
  if (!ParseNumber(text, value) || value < 1 || value > 255 || value == kDelayEscape) return -1;
  return value;
}
}  // namespace

// The counts go in first, ahead of the calls that get only the model to find a position by. The
// matrix must hold a code for every row and column pin, as it is indexed without a check.
ConfigModel BuildModel(const ConfigText& config) {
  ConfigModel model;
  ResetImage(model);
  const int rows = static_cast<int>(config.rows.size());
  const int columns = static_cast<int>(config.columns.size());
  model.working[kRowCount] = static_cast<int16_t>(rows);
  model.working[kColumnCount] = static_cast<int16_t>(columns);
  PlacePins(model, 0, config.rows);
  PlacePins(model, rows, config.columns);
  PlacePins(model, rows + columns, config.inputs);
  for (const OptionText& option : config.options) SetOptionValue(model, option.row, option.value);
  SetField(model, kSwitchesToSerial, config.rs232 ? 1 : 0);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c)
      PlaceCode(model, PositionIndex(model, r, c), config.matrix[r][c]);
  }
  for (size_t k = 0; k < config.input_codes.size(); ++k)
    PlaceCode(model, InputPositionIndex(model, static_cast<int>(k)), config.input_codes[k]);
  // Before encoding, as loading leaves the bytes that the encoder keeps.
  const std::array<uint8_t, kImageSize> shown = ShownBits(model);
  for (const auto& [address, byte] : config.reserved) {
    int16_t& cell = model.working[address];
    // Field bits win and the reserved byte supplies the rest: with mask 0xF0, cell 0x35 and byte
    // 0xAC the result is 0x30 | 0x0C = 0x3C. The mask is taken once before the loop because
    // ShownBits looks at pin cells that a reserved byte may change.
    cell = static_cast<int16_t>((cell & shown[address]) | (byte & ~shown[address]));
  }
  return model;
}

ImageBytes BuildImage(const ConfigText& config) {
  ConfigModel model = BuildModel(config);
  const std::vector<int> leftovers = LeftoverCells(model, WorkingBytes(model));
  const ImageBytes reserved = ReservedImage(config);
  PlaceLeftovers(model, leftovers, [&](size_t, int start) { return BlockAt(reserved, start); });
  EncodeImage(model);
  return WorkingBytes(model);
}

std::optional<ConfigText> ReadConfig(const ImageBytes& image) {
  std::optional<ConfigModel> loaded = Loaded(image);
  if (!loaded) return std::nullopt;
  ShareCellMacros(*loaded);
  ConfigModel saving = *loaded;
  EncodeImage(saving);
  ConfigText config = Fields(*loaded, WorkingBytes(saving));
  // The bits the fields leave open, as loading left them for the encoder.
  const ConfigModel fields = BuildModel(config);
  const std::array<uint8_t, kImageSize> shown = ShownBits(fields);
  for (int a = 0; a < kImageSize; ++a) {
    if (((fields.working[a] ^ loaded->working[a]) & ~shown[a]) != 0)
      config.reserved[a] = static_cast<uint8_t>(loaded->working[a] & ~shown[a]);
  }
  KeepLeftoverBlocks(image, config);
  return config;
}

ReservedBits ReservedBitsOf(const ConfigText& config) {
  const ConfigModel model = BuildModel(config);
  const std::array<uint8_t, kImageSize> shown = ShownBits(model);
  ReservedBits bits;
  for (int a = 0; a < kImageSize; ++a) {
    bits.open[a] = static_cast<uint8_t>(~shown[a]);
    bits.value[a] = static_cast<uint8_t>(model.working[a] & ~shown[a]);
  }
  // The reserved bytes of the macro area are the blocks of leftover macros.
  const ImageBytes reserved = ReservedImage(config);
  for (int a = kMacroAreaStart; a <= kMacroAreaEnd; ++a) {
    bits.open[a] = 0xFF;
    bits.value[a] = reserved[a];
  }
  return bits;
}

std::string OptionName(int row) {
  std::string name;
  for (char ch : TrimBlanks(OptionLabel(row))) {
    // Drops colons, leading blanks and repeated blanks: "Baud  Rate:" becomes "baud rate". A blank
    // before a dropped colon can end up last, which the loop after this one removes.
    if (ch == ':' || (ch == ' ' && (name.empty() || name.back() == ' '))) continue;
    // tolower is undefined for negative values, hence the cast to unsigned char.
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string CodeName(int code, bool rs232) {
  if (code == (rs232 ? kRs232NotUsed : 0)) return "not used";
  if (rs232) return std::to_string(code);
  const std::string key = KeyName(code);
  return key.empty() ? "code " + std::to_string(code) : key;
}

std::string StepName(int step) {
  if (IsDelay(step)) return "delay " + std::to_string(DelayTicks(step) * kMsPerTick) + " ms";
  // A make or break value without a key name falls through to "step N", so no value is left
  // without a text.
  const std::string make = IsMake(step) ? KeyName(step) : "";
  if (!make.empty()) return "make " + make;
  const std::string broken = IsBreak(step) ? KeyName(step - kBreakOffset) : "";
  if (!broken.empty()) return "break " + broken;
  return "step " + std::to_string(step);
}

// The first prefix that fits decides; a bad rest gives -1 and no other form is tried. Each prefix
// includes its blank, so "make" alone names no step.
int StepOfName(std::string_view name) {
  if (auto key = After(name, "make ")) return KeyStep(*key, 0);
  if (auto key = After(name, "break ")) return KeyStep(*key, kBreakOffset);
  if (auto delay = After(name, "delay ")) return DelayStep(*delay);
  if (auto raw = After(name, "step ")) return RawStep(*raw);
  return -1;
}

int KeyCodeOfName(std::string_view name) {
  if (name == "not used") return 0;
  int value = 0;
  // "code 0" is accepted and means the same as "not used".
  if (auto raw = After(name, "code "))
    return ParseNumber(*raw, value) && value <= kHighestKeyCode ? value : -1;
  return KeyNumberOfName(name);
}

std::string StepsText(const MacroText& macro) {
  auto join = [](const std::vector<int>& steps) {
    std::string text;
    for (int step : steps) text += (text.empty() ? "" : ", ") + StepName(step);
    return text;
  };
  std::string text = join(macro.press);
  // With no press steps the text starts at "released: ", without a leading comma.
  if (!macro.release.empty())
    text += (text.empty() ? "released: " : ", released: ") + join(macro.release);
  return text.empty() ? "no steps" : text;
}

std::string MacroShortName(const MacroText& macro) {
  return macro.number > 0 ? "M" + std::to_string(macro.number) : "macro";
}

std::string SignalTitle(std::string_view kind, int number) {
  std::string digits = std::to_string(number);
  // Pads to two digits: 3 gives "03", while 12 and 100 stay as they are.
  if (digits.size() < 2) digits.insert(0, "0");
  return std::string(kind) + " " + digits;
}

}  // namespace qt77
