// The readable form of a configuration: the layout as pins, the option rows
// by name with their value texts, and what every matrix crossing and
// discrete input produces, read from a 512-byte image through the model's
// decoder and built back into one through its encoder. No screen, no I/O.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace qt77 {

// A macro's two step lists, each step a value of the macro table (make,
// break or delay).
struct MacroText {
  // The number the full-screen program shows for it ("Macro 15", "MAC# 15"):
  // its position's index + 1. 0 where the image written leaves the macro
  // out (it does not fit the macro area).
  int number = 0;
  std::vector<int> press;
  std::vector<int> release;
};

// What one key position produces: a code of the image's mode (a key number
// or an RS-232 code, the mode's not-used code included), or a macro.
struct CodeText {
  int code = 0;
  std::optional<MacroText> macro;
};

struct OptionText {
  int row = 0;  // option row 1..15, never a spacer
  std::string value;
};

struct ConfigText {
  std::vector<int> rows;  // pin codes of the matrix rows
  std::vector<int> columns;
  std::vector<int> inputs;  // of the discrete inputs
  std::vector<OptionText> options;
  bool rs232 = false;                         // the key positions send RS-232 codes
  std::vector<std::vector<CodeText>> matrix;  // [row][column]
  std::vector<CodeText> input_codes;
  // The bits of image bytes that the fields above do not give, by address
  // (the bits the fields give are 0 here).
  std::map<int, uint8_t> reserved;
};

// The readable form of what loading `image` and saving it again writes,
// positions whose signals share a pin all sending the macro of their cell,
// and macros left over from a larger layout in code cells no position
// reads kept as they stand, in the reserved bytes; nullopt when the decoder
// refuses the image.
std::optional<ConfigText> ReadConfig(const ImageBytes& image);
// The image the encoder writes for `config`, the leftover macros of its
// reserved bytes packed in their cells' places. The layout must be one the
// decoder accepts.
ImageBytes BuildImage(const ConfigText& config);
// The model that `config` loads into, before encoding: the fields, and the
// reserved bits in the working image.
ConfigModel BuildModel(const ConfigText& config);

// The bits of every image byte that no field gives (`open`), and their
// values as `config` leaves them for the encoder.
struct ReservedBits {
  ImageBytes open{};
  ImageBytes value{};
};
ReservedBits ReservedBitsOf(const ConfigText& config);

// The names of option rows ("baud rate setting"), codes ("A", "not used",
// "code 127", "65" in RS-232 mode) and macro steps ("make LSHIFT",
// "break A", "delay 50 ms", "step 128" for a value no key explains).
std::string OptionName(int row);
std::string CodeName(int code, bool rs232);
std::string StepName(int step);
// The inverse of StepName; -1 for a text that names no step.
int StepOfName(std::string_view name);
// The inverse of CodeName in PC keycode mode; -1 for a text that names no
// key and no code.
int KeyCodeOfName(std::string_view name);
// "make LSHIFT, delay 50 ms" with ", released: ..." after it for a
// release list.
std::string StepsText(const MacroText& macro);
// A macro's short name on the sheet and in the wiring test: "M15", or
// "macro" for one the image leaves out.
std::string MacroShortName(const MacroText& macro);
// Row, column and input titles: "ROW 03", "COL 01", "INP 00".
std::string SignalTitle(std::string_view kind, int number);

}  // namespace qt77
