// What a wiring sheet shows, as plain data: the header pins with their roles,
// the matrix with its row and column pins and the text of every crossing, the
// discrete inputs, the macros spelled out, the options in words, the keys the
// configuration sends and who sends them, and the title block. The renderer
// reads nothing else, so a sheet can be drawn from any source of these texts.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qt77 {

enum class PinRole { Unused, Row, Column, Input };

// One signal that a header pin carries: row 0, column 3, input 7...
struct SheetSignal {
  PinRole role = PinRole::Unused;
  int number = 0;
};

// A header pin; two signals may share one pin, so a pin may carry several.
struct SheetPin {
  char letter = 'A';
  std::vector<SheetSignal> signals;
};

// A matrix row, a matrix column or a discrete input: its name and its pin
// letter ("-" for a signal on no pin).
struct SheetLine {
  std::string name;
  std::string pin;
};

enum class CellKind { NotUsed, Key, Code, Macro };

// What one crossing or input sends: a key name, an RS-232 code with its
// character ("65 'A'", detail "41H"), a macro name ("M4") or "not used".
struct SheetCell {
  CellKind kind = CellKind::NotUsed;
  std::string text;
  std::string detail;
};

struct SheetMatrix {
  std::vector<SheetLine> rows;
  std::vector<SheetLine> columns;
  std::vector<std::vector<SheetCell>> cells;  // [row][column]
};

struct SheetInputRow {
  SheetLine line;
  SheetCell cell;
};

// A macro by the name its cells show, with its steps in words ("make LSHIFT,
// delay 50 ms, released: break LSHIFT") and where it runs from ("ROW 01 x
// COL 01").
struct SheetMacro {
  std::string name;
  std::string sender;
  std::string steps;
};

struct SheetOption {
  std::string name;
  std::string value;
};

// A key of the keyboard picture that the configuration sends, by key number,
// with the short names of the crossings, inputs and macros that send it.
struct SheetKeyUse {
  int key_number = 0;
  std::vector<std::string> senders;
};

// An RS-232 code the configuration sends, with its character ("'A'", "CR";
// empty above 127) and the short names of the crossings and inputs that
// send it.
struct SheetCodeUse {
  int code = 0;
  std::string character;
  std::vector<std::string> senders;
};

struct SheetInput {
  std::string file_name;
  std::string date;
  std::string version;
  bool rs232_codes = false;
  std::array<SheetPin, 24> pins;  // A..X in letter order
  SheetMatrix matrix;
  std::vector<SheetInputRow> inputs;
  std::vector<SheetMacro> macros;
  std::vector<SheetOption> options;
  std::vector<SheetKeyUse> key_uses;
  std::vector<SheetCodeUse> code_uses;  // RS-232 mode: in the order of their codes
};

}  // namespace qt77
