// Export to JSON and the checked import back.
#include "text/config_json.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/encodings.h"
#include "model/image.h"
#include "model/option_values.h"
#include "text/printable.h"

namespace qt77 {

namespace {
using Json = nlohmann::ordered_json;

// Converts a ConfigText to JSON text and back. Export builds an ordered document, so members
// appear in the order they are assigned. Import parses the text, then walks the document through
// the Read functions, which fill one ConfigText and share one Reader; the first failure stops the
// walk, and its path and reason become the result's error. Layout and code mode are read before
// the codes, because they fix how many signals there must be and what form a code takes. A
// configuration is handed out only when the whole walk succeeded.
constexpr std::string_view kPcCodes = "PC keycode";
constexpr std::string_view kRs232Codes = "RS-232";
constexpr std::string_view kNotUsed = "not used";

Json PinsJson(const std::vector<int>& pins) {
  Json list = Json::array();
  for (int code : pins) list.push_back(std::string(1, PinLetter(code)));
  return list;
}

Json StepsJson(const std::vector<int>& steps) {
  Json list = Json::array();
  for (int step : steps) list.push_back(StepName(step));
  return list;
}

Json CodeJson(const CodeText& code, bool rs232) {
  // A code takes one of three forms: an object for a macro, a bare number for a used RS-232 code,
  // a name for the rest. The import tells them apart by the code mode and the JSON type.
  if (code.macro) {
    Json macro = Json::object();
    // Written only when above 0; the import checks the number's type but does not take its value
    // over.
    if (code.macro->number > 0) macro["macro"] = code.macro->number;
    macro["press"] = StepsJson(code.macro->press);
    macro["release"] = StepsJson(code.macro->release);
    return macro;
  }
  if (rs232 && code.code != kRs232NotUsed) return code.code;
  return CodeName(code.code, rs232);
}

Json CodesJson(const std::vector<CodeText>& codes, std::string_view kind, bool rs232) {
  Json table = Json::object();
  for (size_t i = 0; i < codes.size(); ++i)
    table[SignalTitle(kind, static_cast<int>(i))] = CodeJson(codes[i], rs232);
  return table;
}
}  // namespace

// Case counts: "a.JSON" is not a JSON name.
bool IsJsonName(std::string_view name) { return name.ends_with(".json"); }

Json ConfigJson(const ConfigText& config) {
  Json json = Json::object();
  json["format"] = kFormatName;
  json["version"] = kFormatVersion;
  json["layout"] = Json::object();
  json["layout"]["rows"] = PinsJson(config.rows);
  json["layout"]["columns"] = PinsJson(config.columns);
  json["layout"]["inputs"] = PinsJson(config.inputs);
  // Set to an empty object first, because with no options in the list the member would otherwise
  // be absent, and the import requires it.
  json["options"] = Json::object();
  for (const OptionText& option : config.options)
    json["options"][OptionName(option.row)] = option.value;
  json["codes"] = config.rs232 ? kRs232Codes : kPcCodes;
  json["matrix"] = Json::object();
  for (size_t r = 0; r < config.matrix.size(); ++r)
    json["matrix"][SignalTitle("ROW", static_cast<int>(r))] =
        CodesJson(config.matrix[r], "COL", config.rs232);
  json["inputs"] = CodesJson(config.input_codes, "INP", config.rs232);
  json["reserved"] = Json::object();
  for (const auto& [address, byte] : config.reserved)
    json["reserved"][std::to_string(address)] = byte;
  return json;
}

std::string ExportJson(const ConfigText& config) {
  return JsonControlsEscaped(ConfigJson(config).dump(2)) + "\n";
}

namespace {
// The member names of one kind of object, numbered: the signal titles
// ("ROW 00" ...) or the option names by row. `suffixes` are the names as a
// JSON path puts them after the object's path (`["ROW 00"]`, `.typematic`).
struct NameTable {
  std::vector<std::string> names;
  std::vector<std::string> suffixes;
  std::unordered_map<std::string, int> numbers;

  void Add(std::string name, int number) {
    if (static_cast<size_t>(number) >= names.size()) {
      names.resize(static_cast<size_t>(number) + 1);
      suffixes.resize(static_cast<size_t>(number) + 1);
    }
    suffixes[static_cast<size_t>(number)] = MemberPath("", name);
    if (suffixes[static_cast<size_t>(number)].front() != '[')
      suffixes[static_cast<size_t>(number)].insert(0, ".");
    numbers.emplace(name, number);
    names[static_cast<size_t>(number)] = std::move(name);
  }
  // The number of a name; -1 for a name not in the table.
  int Find(const std::string& name) const {
    const auto found = numbers.find(name);
    return found == numbers.end() ? -1 : found->second;
  }
};

NameTable SignalNames(std::string_view kind) {
  NameTable table;
  for (int i = 0; i < kSignalCount; ++i) table.Add(SignalTitle(kind, i), i);
  return table;
}

NameTable OptionNames() {
  NameTable table;
  for (int row = 1; row <= kOptionRows; ++row) {
    if (!IsSpacerRow(row)) table.Add(OptionName(row), row);
  }
  return table;
}

// The member names an import looks up.
struct MemberNames {
  NameTable options = OptionNames();
  NameTable rows = SignalNames("ROW");
  NameTable columns = SignalNames("COL");
  NameTable inputs = SignalNames("INP");
};

// Built once, on the first import, and never changed: a constant of the
// program like the option rows and signal titles it is made from.
const MemberNames& KnownMembers() {
  static const MemberNames names;
  return names;
}

// The first failure found; every reading step returns false after it.
class Reader {
 public:
  bool Fail(const std::string& path, std::string reason) {
    // A later failure does not replace the first. The constant false lets a reading step report
    // and return in one statement.
    if (!error_) error_ = TextError{path, std::move(reason)};
    return false;
  }
  TextError Error() const { return error_.value_or(TextError{}); }

  const MemberNames& names = KnownMembers();

 private:
  std::optional<TextError> error_;
};

// The members of an object named in `table`, by number up to `count`;
// the first member not among them fails with `unknown`.
std::optional<std::vector<const Json*>> MembersByNumber(Reader& in, const Json& json,
                                                        const std::string& path,
                                                        const NameTable& table, int count,
                                                        const std::string& unknown) {
  std::vector<const Json*> members(static_cast<size_t>(count), nullptr);
  for (const auto& [name, member] : json.items()) {
    const int number = table.Find(name);
    if (number < 0 || number >= count) {
      in.Fail(MemberPath(path, name), unknown);
      return std::nullopt;
    }
    members[static_cast<size_t>(number)] = &member;
  }
  return members;
}

bool IsKind(Reader& in, const Json& value, const std::string& path, Json::value_t kind,
            std::string_view what) {
  return value.type() == kind || in.Fail(path, "not " + std::string(what));
}

// An object with no members but `known`.
bool CheckObject(Reader& in, const Json& value, const std::string& path,
                 std::initializer_list<std::string_view> known) {
  if (!IsKind(in, value, path, Json::value_t::object, "an object")) return false;
  for (const auto& [name, member] : value.items()) {
    // Refusing unknown members turns a misspelt name into an error instead of a setting that is
    // silently ignored.
    if (std::find(known.begin(), known.end(), name) == known.end())
      return in.Fail(MemberPath(path, name), "unknown member");
  }
  return true;
}

const Json* Required(Reader& in, const Json& object, const std::string& path,
                     std::string_view name) {
  // The result points into the given object, so it is good only while the document stands
  // unchanged. Null means the failure is already recorded, and the caller just returns false.
  const auto found = object.find(std::string(name));
  if (found != object.end()) return &*found;
  in.Fail(MemberPath(path, name), "missing");
  return nullptr;
}

bool ReadPins(Reader& in, const Json& list, const std::string& path, std::vector<int>& pins) {
  if (!IsKind(in, list, path, Json::value_t::array, "a list of pins")) return false;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string item = IndexPath(path, i);
    if (!IsKind(in, list[i], item, Json::value_t::string, "a pin letter")) return false;
    const std::string& letter = list[i].get_ref<const std::string&>();
    const int code = letter.size() == 1 ? PinCodeOfLetter(letter[0]) : -1;
    if (code < 0 && letter != "-")
      return in.Fail(item, QuotedText(letter) + " is not a pin (A to X)");
    pins.push_back(code < 0 ? 0 : code);
  }
  return true;
}

bool ReadLayout(Reader& in, const Json& json, ConfigText& config) {
  const std::string path = "layout";
  if (!CheckObject(in, json, path, {"rows", "columns", "inputs"})) return false;
  const Json* rows = Required(in, json, path, "rows");
  const Json* columns = Required(in, json, path, "columns");
  const Json* inputs = Required(in, json, path, "inputs");
  if (!rows || !columns || !inputs || !ReadPins(in, *rows, "layout.rows", config.rows) ||
      !ReadPins(in, *columns, "layout.columns", config.columns) ||
      !ReadPins(in, *inputs, "layout.inputs", config.inputs))
    return false;
  const int r = static_cast<int>(config.rows.size());
  const int c = static_cast<int>(config.columns.size());
  if (!LayoutValid(r, c))
    return in.Fail(path, std::to_string(r) + " rows and " + std::to_string(c) +
                             " columns: each may be at most 23, both together at most 24");
  // Inputs take the slots left over: 8 rows and 10 columns leave 24 - 18 = 6, and the list must
  // have exactly that many entries, those given as "-" included. The layout check above keeps d
  // from falling below 0.
  const int d = kSignalCount - r - c;
  if (static_cast<int>(config.inputs.size()) != d)
    return in.Fail("layout.inputs", "the rows and columns leave " + std::to_string(d) + " inputs");
  return true;
}

// `scratch` is a model the value is tried on.
bool ReadOption(Reader& in, const Json* value, const std::string& path, int row,
                ConfigModel& scratch, ConfigText& config) {
  const std::string item = path + in.names.options.suffixes[static_cast<size_t>(row)];
  if (!value) return in.Fail(item, "missing");
  if (!IsKind(in, *value, item, Json::value_t::string, "a value text")) return false;
  const std::string& text = value->get_ref<const std::string&>();
  if (!SetOptionValue(scratch, row, text))
    return in.Fail(item, QuotedText(text) + " is not a value of this option");
  config.options.push_back({row, text});
  return true;
}

bool ReadOptions(Reader& in, const Json& json, ConfigText& config) {
  const std::string path = "options";
  if (!IsKind(in, json, path, Json::value_t::object, "an object")) return false;
  const auto members =
      MembersByNumber(in, json, path, in.names.options, kOptionRows + 1, "unknown option");
  if (!members) return false;
  ConfigModel scratch;
  for (int row = 1; row <= kOptionRows; ++row) {
    if (!IsSpacerRow(row) &&
        !ReadOption(in, (*members)[static_cast<size_t>(row)], path, row, scratch, config))
      return false;
  }
  return true;
}

bool ReadMode(Reader& in, const Json& json, ConfigText& config) {
  if (json == Json(kPcCodes) || json == Json(kRs232Codes)) {
    config.rs232 = json == Json(kRs232Codes);
    return true;
  }
  return in.Fail("codes", "not " + QuotedText(kPcCodes) + " or " + QuotedText(kRs232Codes));
}

bool ReadSteps(Reader& in, const Json& list, const std::string& path, std::vector<int>& steps) {
  if (!IsKind(in, list, path, Json::value_t::array, "a list of steps")) return false;
  if (list.size() > static_cast<size_t>(kStepsPerList))
    return in.Fail(path, "more than " + std::to_string(kStepsPerList) + " steps");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string item = IndexPath(path, i);
    if (!IsKind(in, list[i], item, Json::value_t::string, "a step")) return false;
    const std::string& text = list[i].get_ref<const std::string&>();
    const int step = StepOfName(text);
    if (step >= 0) {
      steps.push_back(step);
      continue;
    }
    const size_t blank = text.find(' ');
    const std::string verb = text.substr(0, blank);
    if ((verb == "make" || verb == "break") && blank != std::string::npos)
      return in.Fail(item, "unknown key " + QuotedText(text.substr(blank + 1)));
    return in.Fail(item, "unknown step " + QuotedText(text));
  }
  return true;
}

// The "macro" number is only read as a number: export writes the one the
// full-screen program shows (the position's), earlier exports wrote the
// image's own numbering, and the position alone says which macro it is.
bool ReadMacro(Reader& in, const Json& json, const std::string& path, CodeText& code) {
  if (!CheckObject(in, json, path, {"macro", "press", "release"})) return false;
  MacroText macro;
  const auto number = json.find("macro");
  // The number is optional and just its type is tested: -1 and 1.5 are refused, and an accepted
  // number is not stored in macro.
  if (number != json.end() && !number->is_number_unsigned())
    return in.Fail(MemberPath(path, "macro"), "not a macro number");
  for (const auto& [name, steps] :
       {std::pair{"press", &macro.press}, {"release", &macro.release}}) {
    // The pointer in each pair leads to the matching list of macro; a list absent from the file
    // stays empty.
    const auto list = json.find(name);
    if (list != json.end() && !ReadSteps(in, *list, MemberPath(path, name), *steps)) return false;
  }
  code.macro = std::move(macro);
  return true;
}

bool ReadRs232Code(Reader& in, const Json& json, const std::string& path, CodeText& code) {
  if (json == Json(kNotUsed)) {
    code.code = kRs232NotUsed;
    return true;
  }
  // The range is tested in 64 bits before the cut to int, where 4294967296 could pass as 0. 65.0
  // is refused because its JSON type is not an integer.
  if (json.is_number_integer() && json.get<int64_t>() >= 0 && json.get<int64_t>() <= 255) {
    code.code = json.get<int>();
    return true;
  }
  if (json.is_object()) return in.Fail(path, "RS-232 codes have no macros");
  return in.Fail(path, json.dump() + " is not an RS-232 code (0 to 255 or \"not used\")");
}

bool ReadCode(Reader& in, const Json& json, const std::string& path, bool rs232, CodeText& code) {
  if (rs232) return ReadRs232Code(in, json, path, code);
  if (json.is_object()) return ReadMacro(in, json, path, code);
  if (!json.is_string()) return in.Fail(path, "not a key name, \"not used\" or a macro");
  const std::string& name = json.get_ref<const std::string&>();
  code.code = KeyCodeOfName(name);
  return code.code >= 0 || in.Fail(path, "unknown key " + QuotedText(name));
}

// An object with the members `kind 00` .. of `count` signals, each read by
// `read`.
bool ReadSignals(Reader& in, const Json& json, const std::string& path, const NameTable& titles,
                 int count, const std::function<bool(const Json&, const std::string&)>& read) {
  if (!IsKind(in, json, path, Json::value_t::object, "an object")) return false;
  const std::string kind = titles.names[0].substr(0, 3);
  const auto members =
      MembersByNumber(in, json, path, titles, count, "not a " + kind + " of the layout");
  if (!members) return false;
  for (int i = 0; i < count; ++i) {
    const std::string item = path + titles.suffixes[static_cast<size_t>(i)];
    const Json* member = (*members)[static_cast<size_t>(i)];
    if (!member) return in.Fail(item, "missing");
    if (!read(*member, item)) return false;
  }
  return true;
}

bool ReadCodes(Reader& in, const Json* matrix, const Json* inputs, ConfigText& config) {
  if (!matrix || !inputs) return false;
  const bool rs232 = config.rs232;
  auto read_row = [&](const Json& row, const std::string& path) {
    std::vector<CodeText>& codes = config.matrix.emplace_back();
    return ReadSignals(in, row, path, in.names.columns, static_cast<int>(config.columns.size()),
                       [&](const Json& code, const std::string& item) {
                         return ReadCode(in, code, item, rs232, codes.emplace_back());
                       });
  };
  auto read_input = [&](const Json& code, const std::string& item) {
    return ReadCode(in, code, item, rs232, config.input_codes.emplace_back());
  };
  return ReadSignals(in, *matrix, "matrix", in.names.rows, static_cast<int>(config.rows.size()),
                     read_row) &&
         ReadSignals(in, *inputs, "inputs", in.names.inputs, static_cast<int>(config.inputs.size()),
                     read_input);
}

bool ReadReserved(Reader& in, const Json& json, ConfigText& config) {
  if (!IsKind(in, json, "reserved", Json::value_t::object, "an object")) return false;
  for (const auto& [name, byte] : json.items()) {
    const std::string path = MemberPath("reserved", name);
    int address = -1;
    // With one to three digits and nothing else, std::stoi cannot throw; the most it yields is
    // 999, which the range test below refuses.
    if (name.find_first_not_of("0123456789") == std::string::npos && name.size() <= 3 &&
        !name.empty())
      address = std::stoi(name);
    // The two count addresses are refused because the layout member already fixes their values.
    if (address < 0 || address >= kImageSize || address == kRowCount || address == kColumnCount)
      return in.Fail(path, "not an image address (0 to 511, the row and column counts excepted)");
    if (!byte.is_number_integer() || byte.get<int64_t>() < 0 || byte.get<int64_t>() > 255)
      return in.Fail(path, "not a byte (0 to 255)");
    config.reserved[address] = static_cast<uint8_t>(byte.get<int>());
  }
  return true;
}

bool ReadHeader(Reader& in, const Json& json) {
  if (!CheckObject(
          in, json, "",
          {"format", "version", "layout", "options", "codes", "matrix", "inputs", "reserved"}))
    return false;
  const Json* format = Required(in, json, "", "format");
  if (!format) return false;
  if (*format != Json(kFormatName)) return in.Fail("format", "not " + QuotedText(kFormatName));
  const Json* version = Required(in, json, "", "version");
  if (!version) return false;
  if (*version != Json(kFormatVersion))
    return in.Fail("version", version->dump() + " is not a version this program reads (1)");
  return true;
}

bool ReadConfigJson(Reader& in, const Json& json, ConfigText& config) {
  if (!ReadHeader(in, json)) return false;
  const Json* layout = Required(in, json, "", "layout");
  const Json* options = Required(in, json, "", "options");
  const Json* mode = Required(in, json, "", "codes");
  if (!layout || !ReadLayout(in, *layout, config) || !options ||
      !ReadOptions(in, *options, config) || !mode || !ReadMode(in, *mode, config))
    return false;
  if (!ReadCodes(in, Required(in, json, "", "matrix"), Required(in, json, "", "inputs"), config))
    return false;
  const auto reserved = json.find("reserved");
  return reserved == json.end() || ReadReserved(in, *reserved, config);
}

// Pins: an input on no pin that sends something, or two inputs on one pin
// that send different things, would be written as something the text does
// not say. Inputs that share a pin and agree are what the device allows.
// Two macros are the same by their steps: their numbers are their
// positions', which differ for two positions on one pin.
bool SameCode(const CodeText& a, const CodeText& b) {
  if (a.macro.has_value() != b.macro.has_value()) return false;
  if (!a.macro) return a.code == b.code;
  return a.macro->press == b.macro->press && a.macro->release == b.macro->release;
}

std::string PinText(int code) { return "pin " + std::string(1, PinLetter(code)); }

bool CheckInputPins(Reader& in, const ConfigText& config) {
  for (size_t i = 0; i < config.inputs.size(); ++i) {
    const int pin = config.inputs[i];
    if (PinNumber(pin) < 0) {
      const CodeText& code = config.input_codes[i];
      if (code.code == 0 && !code.macro) continue;
      return in.Fail("inputs" + in.names.inputs.suffixes[i],
                     "this input has no pin (\"-\" in layout.inputs) to send anything from");
    }
    for (size_t j = 0; j < i; ++j) {
      if (config.inputs[j] == pin && !SameCode(config.input_codes[j], config.input_codes[i]))
        return in.Fail("inputs" + in.names.inputs.suffixes[i],
                       PinText(pin) + " is also " + in.names.inputs.names[j] +
                           "'s, which sends something else");
    }
  }
  return true;
}

// Macros: packed, they must fit the macro area, or the encoder would cut
// steps or leave macros out. The first macro, in the text's order, that
// takes the area past its end is named with how far past it goes.
constexpr int kMacroAreaBytes = kMacroAreaEnd - kMacroAreaStart + 1;

// The bytes the packed macros of `config` take, and whether they all fit.
std::pair<int, bool> PackedMacros(const ConfigText& config) {
  ConfigModel model = BuildModel(config);
  const int used = kMacroMemory - MacroMemoryFree(model);
  return {used, !EncodeImage(model)};
}

bool CheckMacroMemory(Reader& in, const ConfigText& config) {
  if (PackedMacros(config).second) return true;
  ConfigText growing = config;
  std::vector<std::pair<CodeText*, std::string>> macros;
  for (size_t r = 0; r < growing.matrix.size(); ++r) {
    for (size_t c = 0; c < growing.matrix[r].size(); ++c)
      macros.emplace_back(&growing.matrix[r][c],
                          "matrix" + in.names.rows.suffixes[r] + in.names.columns.suffixes[c]);
  }
  for (size_t i = 0; i < growing.input_codes.size(); ++i)
    macros.emplace_back(&growing.input_codes[i], "inputs" + in.names.inputs.suffixes[i]);
  std::vector<std::optional<MacroText>> kept;
  for (auto& [code, path] : macros) kept.push_back(std::exchange(code->macro, std::nullopt));
  for (size_t k = 0; k < macros.size(); ++k) {
    if (!kept[k]) continue;
    macros[k].first->macro = kept[k];
    const auto [used, fits] = PackedMacros(growing);
    if (!fits)
      return in.Fail(macros[k].second, "this macro does not fit in the macro area (" +
                                           std::to_string(kMacroAreaBytes) + " bytes): " +
                                           std::to_string(used - kMacroAreaBytes) + " bytes over");
  }
  return in.Fail("", "the macros do not fit in the macro area");
}

// Options: a value the image cannot hold beside the other settings comes
// back from the image as another; the first such is named.
// The first option of `config` that `written` holds with another value,
// and that value; nullptr when every option is kept.
std::pair<const OptionText*, const OptionText*> ChangedOption(const ConfigText& config,
                                                              const ConfigText& written) {
  for (const OptionText& option : config.options) {
    for (const OptionText& kept : written.options) {
      if (kept.row == option.row && kept.value != option.value) return {&option, &kept};
    }
  }
  return {nullptr, nullptr};
}

std::string OptionPath(const Reader& in, const OptionText& option) {
  return "options" + in.names.options.suffixes[static_cast<size_t>(option.row)];
}

bool CheckOptionsKept(Reader& in, const ConfigText& config, const ConfigText& written) {
  const auto [option, kept] = ChangedOption(config, written);
  if (option == nullptr) return true;
  return in.Fail(OptionPath(in, *option), QuotedText(option->value) +
                                              " cannot be kept with the other settings: " +
                                              "the image would hold " + QuotedText(kept->value));
}

bool SameCodes(const std::vector<CodeText>& a, const std::vector<CodeText>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameCode);
}

// The text and the readable form of the image written from it say the same.
bool SameText(const ConfigText& a, const ConfigText& b) {
  const auto same_option = [](const OptionText& x, const OptionText& y) {
    return x.row == y.row && x.value == y.value;
  };
  return a.rows == b.rows && a.columns == b.columns && a.inputs == b.inputs && a.rs232 == b.rs232 &&
         SameCodes(a.input_codes, b.input_codes) &&
         std::equal(a.options.begin(), a.options.end(), b.options.begin(), b.options.end(),
                    same_option) &&
         std::equal(a.matrix.begin(), a.matrix.end(), b.matrix.begin(), b.matrix.end(), SameCodes);
}

// The first place where the text `a` and the readable form `b` of the image
// written from it differ, in the text's order.
std::string FirstDifference(const Reader& in, const ConfigText& a, const ConfigText& b) {
  if (a.rows != b.rows) return "layout.rows";
  if (a.columns != b.columns) return "layout.columns";
  if (a.inputs != b.inputs) return "layout.inputs";
  if (const OptionText* option = ChangedOption(a, b).first) return OptionPath(in, *option);
  if (a.rs232 != b.rs232) return "codes";
  for (size_t r = 0; r < a.matrix.size() && r < b.matrix.size(); ++r) {
    for (size_t c = 0; c < a.matrix[r].size() && c < b.matrix[r].size(); ++c) {
      if (!SameCode(a.matrix[r][c], b.matrix[r][c]))
        return "matrix" + in.names.rows.suffixes[r] + in.names.columns.suffixes[c];
    }
  }
  for (size_t i = 0; i < a.input_codes.size() && i < b.input_codes.size(); ++i) {
    if (!SameCode(a.input_codes[i], b.input_codes[i]))
      return "inputs" + in.names.inputs.suffixes[i];
  }
  return "";
}

// What the text says must be what the image written from it says: a text
// that reads back the same is taken as it is, and one that does not is
// refused at the first place that explains why, or else at the first place
// that differs.
bool CheckWritable(Reader& in, const ConfigText& config) {
  if (!CheckInputPins(in, config)) return false;
  const std::optional<ConfigText> written = ReadConfig(BuildImage(config));
  if (!written) return in.Fail("", "the image written from this text would not load");
  if (SameText(config, *written)) return true;
  if (!CheckMacroMemory(in, config) || !CheckOptionsKept(in, config, *written)) return false;
  return in.Fail(FirstDifference(in, config, *written),
                 "the image would not hold this as the text says it");
}
// An input on the pin of a matrix row or column is saved and read back as
// it stands, but the device sees one signal on that pin: each such input
// is named with the first row or column it shares the pin with.
std::vector<TextError> SharedPinWarnings(const MemberNames& names, const ConfigText& config) {
  std::vector<TextError> warnings;
  for (size_t i = 0; i < config.inputs.size(); ++i) {
    const int pin = config.inputs[i];
    if (PinNumber(pin) < 0) continue;
    for (const auto& [kind, pins] : {std::pair{"ROW", &config.rows}, {"COL", &config.columns}}) {
      const auto found = std::find(pins->begin(), pins->end(), pin);
      if (found == pins->end()) continue;
      const int line = static_cast<int>(found - pins->begin());
      warnings.push_back({IndexPath("layout.inputs", i),
                          PinText(pin) + " is also the matrix's " + SignalTitle(kind, line) +
                              ": the device cannot tell " + names.inputs.names[i] + " and that " +
                              (kind == std::string_view("ROW") ? "row" : "column") + " apart"});
      break;
    }
  }
  return warnings;
}
}  // namespace

ImportResult ImportJson(std::string_view text) {
  ParsedJson parsed = ParseJsonText(text);
  if (parsed.error) return {std::nullopt, std::move(*parsed.error), {}};
  Reader in;
  ConfigText config;
  try {
    if (!ReadConfigJson(in, parsed.value, config) || !CheckWritable(in, config))
      return {std::nullopt, in.Error(), {}};
  } catch (const Json::exception& e) {
    return {std::nullopt, {"", "not readable: " + JsonReason(e)}, {}};
  }
  std::vector<TextError> warnings = SharedPinWarnings(in.names, config);
  return {std::move(config), {}, std::move(warnings)};
}

}  // namespace qt77
