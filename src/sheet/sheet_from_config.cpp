// The readable form of a configuration read into a wiring sheet's input.
#include "sheet/sheet_from_config.h"

#include <algorithm>

#include "model/encodings.h"
#include "model/key_labels.h"
#include "model/option_values.h"
#include "sheet/sheet.h"
#include "text/key_names.h"

namespace qt77 {

namespace {
// A crossing's or input's cell: its key, its RS-232 code with the code's
// character beside it and its hex below it, its macro, or "not used".
SheetCell CellOf(const CodeText& code, bool rs232) {
  // A macro comes first: when there is one, the code beside it is not looked at.
  if (code.macro) return {CellKind::Macro, MacroShortName(*code.macro), ""};
  const std::string name = CodeName(code.code, rs232);
  // Which value means "not used" depends on the mode, so it must be chosen before the code is read
  // as a key or character.
  if (code.code == (rs232 ? kRs232NotUsed : 0)) return {CellKind::NotUsed, name, ""};
  if (rs232) {
    const std::string character = CodeCharacter(code.code);
    // In RS-232 mode 65 becomes "65 'A'" with its hex as the detail; a code above 127 has no
    // character and shows its number alone.
    return {CellKind::Code, character.empty() ? name : name + " " + character,
            std::string(TrimBlanks(CodeLabel(code.code).bottom))};
  }
  // A code without a key name is kept as Code, so NoteCode does not record it as a key.
  return {KeyName(code.code).empty() ? CellKind::Code : CellKind::Key, name, ""};
}

// Senders are added without a check for repeats, because each crossing or input comes here at most
// once, under its own name.
void AddCodeUse(SheetInput& sheet, int code, const std::string& sender) {
  auto use = std::find_if(sheet.code_uses.begin(), sheet.code_uses.end(),
                          [&](const SheetCodeUse& u) { return u.code == code; });
  if (use == sheet.code_uses.end()) {
    sheet.code_uses.push_back({code, CodeCharacter(code), {sender}});
  } else {
    use->senders.push_back(sender);
  }
}

// Lists a sender once per key, however often it sends it: a macro that makes the same key on press
// and on release calls this twice with one name.
void AddUse(SheetInput& sheet, int key_number, const std::string& sender) {
  auto use = std::find_if(sheet.key_uses.begin(), sheet.key_uses.end(),
                          [&](const SheetKeyUse& u) { return u.key_number == key_number; });
  if (use == sheet.key_uses.end()) {
    sheet.key_uses.push_back({key_number, {sender}});
  } else if (std::find(use->senders.begin(), use->senders.end(), sender) == use->senders.end()) {
    use->senders.push_back(sender);
  }
}

// What a crossing or input sends, as its cell, and as the key it sends or its
// macro and the keys the macro presses.
SheetCell NoteCode(SheetInput& sheet, const CodeText& code, const std::string& short_name,
                   const std::string& long_name) {
  const SheetCell cell = CellOf(code, sheet.rs232_codes);
  if (cell.kind == CellKind::Key) AddUse(sheet, code.code, short_name);
  if (cell.kind == CellKind::Code && sheet.rs232_codes) AddCodeUse(sheet, code.code, short_name);
  if (!code.macro) return cell;
  // The macro is listed with the crossing or input it runs from, while its keys are recorded below
  // under the macro's own name.
  sheet.macros.push_back({cell.text, long_name, StepsText(*code.macro)});
  // The keys a macro makes on the press and those it makes only on release.
  for (const std::vector<int>* steps : {&code.macro->press, &code.macro->release}) {
    for (int step : *steps) {
      // Breaks and delays are passed over. A make step serves unchanged as the key number.
      if (IsMake(step) && !KeyName(step).empty()) AddUse(sheet, step, cell.text);
    }
  }
  return cell;
}

// A signal's line, and its place on the pin it is assigned to.
SheetLine AddSignal(SheetInput& sheet, int pin_code, SheetSignal role) {
  // A negative number is a signal on no pin: it gets its line but no place in the header. Without
  // the test the cast would turn it into a huge index.
  if (PinNumber(pin_code) >= 0)
    sheet.pins[static_cast<size_t>(PinNumber(pin_code))].signals.push_back(role);
  return {SignalName(role), std::string(1, PinLetter(pin_code))};
}

// Rows and columns come before the cells, which build their long names from those lines: row 1,
// column 0 is "R1C0" for short and "ROW 01 x COL 00" in full. Adding rows first also puts them
// first on a shared pin, and DrawPin colours by the first signal.
void FillMatrix(SheetInput& sheet, const ConfigText& config) {
  for (size_t r = 0; r < config.rows.size(); ++r) {
    sheet.matrix.rows.push_back(
        AddSignal(sheet, config.rows[r], {PinRole::Row, static_cast<int>(r)}));
  }
  for (size_t c = 0; c < config.columns.size(); ++c) {
    sheet.matrix.columns.push_back(
        AddSignal(sheet, config.columns[c], {PinRole::Column, static_cast<int>(c)}));
  }
  for (size_t r = 0; r < config.matrix.size(); ++r) {
    // This reference stays valid through the inner loop because NoteCode adds to the sheet's other
    // lists, not to the matrix's cells.
    std::vector<SheetCell>& cells = sheet.matrix.cells.emplace_back();
    for (size_t c = 0; c < config.matrix[r].size(); ++c) {
      const std::string rc = std::to_string(r) + "C" + std::to_string(c);
      cells.push_back(NoteCode(sheet, config.matrix[r][c], "R" + rc,
                               sheet.matrix.rows[r].name + " x " + sheet.matrix.columns[c].name));
    }
  }
}

void FillInputs(SheetInput& sheet, const ConfigText& config) {
  for (size_t k = 0; k < config.inputs.size(); ++k) {
    const SheetLine line =
        AddSignal(sheet, config.inputs[k], {PinRole::Input, static_cast<int>(k)});
    // An input beyond the end of the codes gets a default CodeText; the const reference keeps that
    // temporary alive for the loop's body.
    const CodeText& code = k < config.input_codes.size() ? config.input_codes[k] : CodeText{};
    sheet.inputs.push_back({line, NoteCode(sheet, code, "I" + std::to_string(k), line.name)});
  }
}
}  // namespace

std::string CodeCharacter(int code) {
  static constexpr const char* kControls[] = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
      "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
      "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  // The code is the index into the table, so the names must stay in code order, and the test for
  // negatives guards the lookup.
  if (code >= 0 && code < 32) return kControls[code];
  if (code == 32) return "SP";
  if (code == 127) return "DEL";
  if (code > 32 && code < 127) return std::string("'") + static_cast<char>(code) + "'";
  return {};
}

SheetInput SheetFromConfig(const ConfigText& given, const SheetTitle& title) {
  // Builds the image and reads it back, so the sheet shows the configuration as saved, macro
  // numbers included. If the image does not read back, the given one is used. Everything below
  // must use this copy.
  const ConfigText config = ReadConfig(BuildImage(given)).value_or(given);
  SheetInput sheet;
  sheet.file_name = title.file_name;
  sheet.date = title.date;
  sheet.version = title.version;
  // Must be set before the two fills, since NoteCode reads it to tell codes from keys.
  sheet.rs232_codes = config.rs232;
  for (size_t i = 0; i < sheet.pins.size(); ++i) sheet.pins[i].letter = static_cast<char>('A' + i);
  FillMatrix(sheet, config);
  FillInputs(sheet, config);
  // M1, M2 ... M10: a shorter name is a smaller number.
  std::stable_sort(sheet.macros.begin(), sheet.macros.end(), [](const auto& a, const auto& b) {
    return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
  });
  for (const OptionText& option : config.options)
    sheet.options.push_back({OptionName(option.row), option.value});
  // Codes were collected in the order they were met, matrix first and then inputs. Each has a
  // single entry, so no ties arise and a plain sort will do.
  std::sort(sheet.code_uses.begin(), sheet.code_uses.end(),
            [](const auto& a, const auto& b) { return a.code < b.code; });
  return sheet;
}

}  // namespace qt77
