// The show text and the diff.
#include "text/show_text.h"

#include <algorithm>
#include <map>

#include "model/encodings.h"
#include "model/option_values.h"
#include "text/printable.h"

namespace qt77 {

namespace {
// The end of the run of pin letters from `first` that step by one letter
// the same way, up or down.
size_t RunEnd(const std::vector<int>& pins, size_t first) {
  // The result is the index just past the run. A last pin, or one whose number is negative, is a
  // run of its own, so the result is at least first + 1 and callers always advance.
  if (first + 1 >= pins.size() || PinNumber(pins[first]) < 0) return first + 1;
  const int step = PinNumber(pins[first + 1]) - PinNumber(pins[first]);
  if (step != 1 && step != -1) return first + 1;
  size_t end = first + 1;
  while (end < pins.size() && PinNumber(pins[end]) == PinNumber(pins[end - 1]) + step) ++end;
  return end;
}

// "C A", with runs of three or more letters in order as "E..X" or "X..E".
std::string PinsText(const std::vector<int>& pins) {
  std::string text;
  for (size_t i = 0; i < pins.size();) {
    // For the letters C D C B the run from C ends after D and is too short, so C stands alone; the
    // run from D goes down to B, and the text is "C D..B".
    const size_t end = RunEnd(pins, i);
    if (!text.empty()) text += ' ';
    text += PinLetter(pins[i]);
    if (end - i >= 3) {
      text += std::string("..") + PinLetter(pins[end - 1]);
      i = end;
    } else {
      // A run of two moves on by one letter, not two, because its second letter may begin a longer
      // run the other way.
      ++i;
    }
  }
  return text;
}

// One row on pin A reads "1 row (A)"; with no pins the brackets are left out, as in "0 rows".
std::string Counted(size_t count, const std::string& what, const std::vector<int>& pins) {
  std::string text = std::to_string(count) + " " + what + (count == 1 ? "" : "s");
  return pins.empty() ? text : text + " (" + PinsText(pins) + ")";
}

// What a position produces. A macro the image holds is named by its number
// (its steps are on the macro's own line); one it leaves out shows its steps.
std::string PositionText(const CodeText& code, bool rs232) {
  // The text is escaped here already, so that MatrixText measures column widths on the same
  // characters it prints.
  if (!code.macro) return EscapedText(CodeName(code.code, rs232));
  if (code.macro->number > 0) return "macro " + std::to_string(code.macro->number);
  return "macro: " + EscapedText(StepsText(*code.macro));
}

// The same with a macro's steps after its number: what the diff compares.
std::string PlainPositionText(const CodeText& code, bool rs232) {
  // Names stay unescaped here, because ChangeLine escapes them when a line is made. With the
  // number in the text, a macro that keeps its steps but gets another number counts as a change.
  if (!code.macro) return CodeName(code.code, rs232);
  const std::string number = code.macro->number > 0 ? " " + std::to_string(code.macro->number) : "";
  return "macro" + number + ": " + StepsText(*code.macro);
}

// `i` indexes `pins` without a check, so it must be below the size of the list; `number` is just
// the number shown in the title.
std::string Titled(std::string_view kind, int number, const std::vector<int>& pins, size_t i) {
  return SignalTitle(kind, number) + " (" + PinLetter(pins[i]) + ")";
}

std::string Padded(std::string text, size_t width) {
  // A text is never cut: one that is already wide enough comes back whole, and a width of 0 adds
  // nothing.
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// A block of the show text: a label and a value a line, under a heading.
struct Block {
  std::string heading;
  std::vector<std::pair<std::string, std::string>> lines;
};

Block OptionsBlock(const ConfigText& config) {
  Block block{"Options:", {}};
  for (const OptionText& option : config.options)
    block.lines.emplace_back("  " + EscapedText(OptionName(option.row)), EscapedText(option.value));
  return block;
}

Block InputsBlock(const ConfigText& config) {
  Block block{"Inputs:", {}};
  for (size_t k = 0; k < config.input_codes.size(); ++k)
    block.lines.emplace_back("  " + Titled("INP", static_cast<int>(k), config.inputs, k),
                             PositionText(config.input_codes[k], config.rs232));
  return block;
}

// Every macro the image holds, once each, in the order of their numbers.
Block MacrosBlock(const ConfigText& config) {
  // The map sorts by number and emplace keeps the first entry for a number, so a macro used at
  // several positions is listed once. The pointers lead into `config`, which outlives the map.
  std::map<int, const MacroText*> numbered;
  auto note = [&numbered](const CodeText& code) {
    if (code.macro && code.macro->number > 0) numbered.emplace(code.macro->number, &*code.macro);
  };
  for (const auto& row : config.matrix) std::for_each(row.begin(), row.end(), note);
  std::for_each(config.input_codes.begin(), config.input_codes.end(), note);
  Block block{"Macros:", {}};
  for (const auto& [number, macro] : numbered)
    block.lines.emplace_back("  macro " + std::to_string(number), EscapedText(StepsText(*macro)));
  return block;
}

// Where the values of every block and the matrix's first column start: four
// blanks after the longest label.
size_t ValueColumn(const ConfigText& config, const std::vector<Block>& blocks) {
  // The first row's title stands for the row labels; the 2 is for the two blanks that MatrixText
  // puts before them.
  size_t longest = config.rows.empty() ? 0 : Titled("ROW", 0, config.rows, 0).size() + 2;
  for (const Block& block : blocks) {
    for (const auto& line : block.lines) longest = std::max(longest, line.first.size());
  }
  return longest + 4;
}

std::string BlockText(const Block& block, size_t column) {
  // A block without lines gives no text at all, so a configuration without inputs or macros shows
  // no bare heading.
  if (block.lines.empty()) return {};
  std::string text = block.heading + "\n";
  for (const auto& [label, value] : block.lines) text += Padded(label, column) + value + "\n";
  return text;
}

// `head` is the column from ValueColumn, which lines the grid up with the blocks. Each matrix row
// needs at least as many codes as there are columns, and `rows` a pin for each matrix row, since
// both are indexed unchecked.
std::string MatrixText(const ConfigText& config, size_t head) {
  const size_t columns = config.columns.size();
  std::vector<size_t> widths(columns);
  for (size_t c = 0; c < columns; ++c) {
    // A column is as wide as its title or its longest code, whichever is longer. Three blanks
    // follow it, except after the last column, which is padded to 0 and so leaves no trailing
    // blanks.
    widths[c] = Titled("COL", static_cast<int>(c), config.columns, c).size();
    for (const auto& row : config.matrix)
      widths[c] = std::max(widths[c], PositionText(row[c], config.rs232).size());
  }
  std::string text = Padded("Matrix:", head);
  for (size_t c = 0; c < columns; ++c)
    text += Padded(Titled("COL", static_cast<int>(c), config.columns, c),
                   c + 1 < columns ? widths[c] + 3 : 0);
  for (size_t r = 0; r < config.matrix.size(); ++r) {
    // The line break comes before each row, as the heading line is still open; the last line is
    // closed by the return.
    text += "\n" + Padded("  " + Titled("ROW", static_cast<int>(r), config.rows, r), head);
    for (size_t c = 0; c < columns; ++c)
      text += Padded(PositionText(config.matrix[r][c], config.rs232),
                     c + 1 < columns ? widths[c] + 3 : 0);
  }
  return text + "\n";
}

using Changes = std::vector<Change>;

void Changed(Changes& lines, const std::string& what, const std::string& before,
             const std::string& after) {
  // Equal texts add nothing, so callers can pass every place they compare without testing it
  // first.
  if (before != after) lines.push_back({what, before, after});
}

std::string OptionValue(const ConfigText& config, int row) {
  for (const OptionText& option : config.options) {
    if (option.row == row) return option.value;
  }
  // An option that one side lacks still shows as a change, from or to "none".
  return "none";
}

// The code at index i of a table, "none" past its end.
std::string CodeAt(const std::vector<CodeText>& codes, size_t i, bool rs232) {
  return i < codes.size() ? PlainPositionText(codes[i], rs232) : "none";
}

void DiffCodes(Changes& lines, const ConfigText& a, const ConfigText& b) {
  // A row that one side lacks is compared as this empty row, so its codes are listed against
  // "none". Being a named object, it lets the references below bind without copying a row.
  static const std::vector<CodeText> kNoRow;
  const size_t rows = std::max(a.matrix.size(), b.matrix.size());
  for (size_t r = 0; r < rows; ++r) {
    const auto& row_a = r < a.matrix.size() ? a.matrix[r] : kNoRow;
    const auto& row_b = r < b.matrix.size() ? b.matrix[r] : kNoRow;
    // Positions are matched by index, not by pin. With 2 columns before and 3 after, column 2
    // reads "none" on the first side. Each side names its codes in its own mode, so a switch of
    // mode can also change the names.
    for (size_t c = 0; c < std::max(row_a.size(), row_b.size()); ++c)
      Changed(lines,
              "matrix " + SignalTitle("ROW", static_cast<int>(r)) + " / " +
                  SignalTitle("COL", static_cast<int>(c)),
              CodeAt(row_a, c, a.rs232), CodeAt(row_b, c, b.rs232));
  }
  for (size_t k = 0; k < std::max(a.input_codes.size(), b.input_codes.size()); ++k)
    Changed(lines, "inputs " + SignalTitle("INP", static_cast<int>(k)),
            CodeAt(a.input_codes, k, a.rs232), CodeAt(b.input_codes, k, b.rs232));
}

// A layout list for the diff: "C A", or "none".
std::string PinsOrNone(const std::vector<int>& pins) {
  return pins.empty() ? "none" : PinsText(pins);
}

// The reserved bits that both leave open and that differ.
void DiffReserved(Changes& lines, const ConfigText& a, const ConfigText& b) {
  const ReservedBits bits_a = ReservedBitsOf(a);
  const ReservedBits bits_b = ReservedBitsOf(b);
  for (int address = 0; address < kImageSize; ++address) {
    // With open bits 0x0F and 0x3C the mask is 0x0C, so values 0x05 and 0x09 are compared as 4 and
    // 8. Bits outside the mask drop out of both sides, and a mask of 0 never gives a change.
    const int open = bits_a.open[address] & bits_b.open[address];
    Changed(lines, "reserved byte " + std::to_string(address),
            std::to_string(bits_a.value[address] & open),
            std::to_string(bits_b.value[address] & open));
  }
}
}  // namespace

std::string ShowText(const ConfigText& config) {
  std::string text = "Layout: " + Counted(config.rows.size(), "row", config.rows) + ", " +
                     Counted(config.columns.size(), "column", config.columns) + ", " +
                     Counted(config.inputs.size(), "discrete input", config.inputs) + "\n";
  // All blocks are built before any is printed, because the common column depends on the longest
  // label among them. The order here fixes the indexes used below: options, inputs, macros.
  const std::vector<Block> blocks = {OptionsBlock(config), InputsBlock(config),
                                     MacrosBlock(config)};
  const size_t column = ValueColumn(config, blocks);
  text += BlockText(blocks[0], column);
  text += std::string("Codes: ") + (config.rs232 ? "RS-232" : "PC keycode") + "\n";
  if (!config.matrix.empty()) text += MatrixText(config, column);
  text += BlockText(blocks[1], column) + BlockText(blocks[2], column);
  // The use is worked out from a model built anew from the configuration, as the total less what
  // that model leaves free.
  const int used = kMacroMemory - MacroMemoryFree(BuildModel(config));
  return text + "Macro memory: " + std::to_string(used) + " of " + std::to_string(kMacroMemory) +
         " bytes used\n";
}

Changes DiffChanges(const ConfigText& a, const ConfigText& b) {
  Changes lines;
  Changed(lines, "layout rows", PinsOrNone(a.rows), PinsOrNone(b.rows));
  Changed(lines, "layout columns", PinsOrNone(a.columns), PinsOrNone(b.columns));
  Changed(lines, "layout inputs", PinsOrNone(a.inputs), PinsOrNone(b.inputs));
  // Option rows count from 1, and spacer rows are passed over.
  for (int row = 1; row <= kOptionRows; ++row) {
    if (!IsSpacerRow(row))
      Changed(lines, "options " + OptionName(row), OptionValue(a, row), OptionValue(b, row));
  }
  Changed(lines, "codes", a.rs232 ? "RS-232" : "PC keycode", b.rs232 ? "RS-232" : "PC keycode");
  DiffCodes(lines, a, b);
  DiffReserved(lines, a, b);
  return lines;
}

std::string ChangeLine(const Change& c) {
  // The texts in a Change are raw; this is where they become printable, so anything that shows a
  // Change by another way has to escape them itself.
  return EscapedText(c.place) + ": " + EscapedText(c.from) + " -> " + EscapedText(c.to);
}

std::vector<std::string> DiffLines(const ConfigText& a, const ConfigText& b) {
  std::vector<std::string> lines;
  for (const Change& c : DiffChanges(a, b)) lines.push_back(ChangeLine(c));
  return lines;
}

std::optional<std::vector<Change>> ImageChanges(const ImageBytes& from, const ImageBytes& to) {
  const std::optional<ConfigText> before = ReadConfig(from);
  // `to` is not decoded once `from` has been refused. A refusal gives nullopt, which callers must
  // keep apart from an empty list, the result for two images without a named difference.
  const std::optional<ConfigText> after = before ? ReadConfig(to) : std::nullopt;
  if (!after) return std::nullopt;
  return DiffChanges(*before, *after);
}

}  // namespace qt77
