// The readable form: images through export and import byte for byte, the
// import's refusals with their JSON paths, the show text, the diff by name
// and the key names.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/image.h"
#include "model/key_labels.h"
#include "model/key_positions.h"
#include "model/option_values.h"
#include "text/config_json.h"
#include "text/key_names.h"
#include "text/printable.h"
#include "text/show_text.h"

namespace qt77 {
namespace {

using Json = nlohmann::ordered_json;

// Takes configuration images to their readable form and back, and checks the text made on the way.
// The builders edit a start-up model and encode it to bytes; Read turns such an image into a
// ConfigText, ExportJson and ImportJson carry it through JSON, and BuildImage packs it again. The
// round-trip tests run that whole loop, the import test spoils one valid document in many ways,
// and the show and diff tests compare exact wording. These constants are key numbers.
constexpr int kA = 31, kS = 32, kD = 33, kF = 34, kZ = 46, kLeftShift = 44;

// The letters are given in slot order: rows, then columns, then inputs. There has to be one for
// each of the kSignalCount signals, since the string is indexed that far.
void SetLayout(ConfigModel& m, int rows, int columns, const std::string& letters) {
  m.working[kRowCount] = static_cast<int16_t>(rows);
  m.working[kColumnCount] = static_cast<int16_t>(columns);
  for (int s = 0; s < kSignalCount; ++s)
    m.working[kPinAssignment + s] = static_cast<int16_t>(PinCodeOfLetter(letters[s]));
}

// Press and release steps share one array per position, the release steps from kBreakBase on. Each
// list may hold at most kStepsPerList steps; places not filled here keep what the model had.
void SetMacro(ConfigModel& m, int p, const std::vector<int>& press,
              const std::vector<int>& release) {
  m.codes[p] = static_cast<int16_t>(kMacroMarkerBase + p);
  for (size_t i = 0; i < press.size(); ++i) m.macros[p][i] = static_cast<int16_t>(press[i]);
  for (size_t i = 0; i < release.size(); ++i)
    m.macros[p][kBreakBase + i] = static_cast<int16_t>(release[i]);
}

// What W writes for the start-up model changed by `edit`.
ImageBytes Saved(const std::function<void(ConfigModel&)>& edit) {
  ConfigModel m;
  ResetImage(m);
  edit(m);
  EncodeImage(m);
  return WorkingBytes(m);
}

// Two rows on C and A, two columns on B and D, the inputs on E..X, two macros.
ImageBytes ExampleImage() {
  return Saved([](ConfigModel& m) {
    // Positions 0 to 3 are the crossings, row by row, and the inputs follow from 4. So position 3
    // is ROW 01 x COL 01, 4 is INP 00 and 6 is INP 02.
    SetLayout(m, 2, 2, "CABDEFGHIJKLMNOPQRSTUVWX");
    m.codes[0] = kA;
    m.codes[1] = kD;
    m.codes[2] = kS;
    // The breaks stand in the press list and the release list is empty, so the text form shows
    // them without "released:". The delay of base plus 5 reads as 50 ms.
    SetMacro(m, 3, {kLeftShift, kA, kDelayBase + 5, kBreakOffset + kA, kBreakOffset + kLeftShift},
             {});
    m.codes[4] = kZ;
    SetMacro(m, 6, {kF}, {kBreakOffset + kF});
  });
}

ImageBytes FullRs232Matrix() {
  return Saved([](ConfigModel& m) {
    // The rows run from L down to A, so row order is the reverse of pin order, while the columns
    // run upwards from M.
    SetLayout(m, 12, 12, "LKJIHGFEDCBAMNOPQRSTUVWX");
    m.working[kRoutingSettings] = 0xB0;  // switches to the RS-232 port, make/break
    m.working[kSerialSettings] = 0x0E;   // 19200 baud
    // Multiples of 37 spread the codes over the whole byte range: position 3 has 111, and position
    // 7 wraps from 259 to 3.
    for (int p = 0; p < kMaxPositions; ++p) m.codes[p] = static_cast<int16_t>((p * 37) % 256);
  });
}

// Every input a macro of long lists: the encoder fills the area and drops
// what does not fit.
ImageBytes FullMacroArea() {
  return Saved([](ConfigModel& m) {
    for (int p = 0; p < kSignalCount; ++p) {
      std::vector<int> steps;
      // Every third step is a delay and the rest are keys 1 to 13, shifted by position so that the
      // macros differ. For position 0 the list starts with a delay of zero, key 2 and key 3.
      for (int i = 0; i < kStepsPerList; ++i)
        steps.push_back(i % 3 == 0 ? kDelayBase + i : 1 + (p + i) % 13);
      SetMacro(m, p, steps, steps);
    }
  });
}

ConfigText Read(const ImageBytes& image) {
  std::optional<ConfigText> config = ReadConfig(image);
  EXPECT_TRUE(config.has_value());
  // After a failed expectation the test goes on with an empty configuration instead of reading an
  // optional that holds nothing.
  return config.value_or(ConfigText{});
}

ConfigText Imported(const std::string& json) {
  ImportResult result = ImportJson(json);
  // The error text is added because a rejected import would otherwise not say which member it
  // stumbled over.
  EXPECT_TRUE(result.config.has_value()) << result.error.Message();
  return result.config.value_or(ConfigText{});
}

TEST(TextRoundTrip, EncoderImagesComeBackByteForByte) {
  const std::vector<std::pair<std::string, ImageBytes>> images = {
      {"start-up", Saved([](ConfigModel&) {})},
      {"example with two macros", ExampleImage()},
      {"full RS-232 matrix", FullRs232Matrix()},
      {"macro area at its limit", FullMacroArea()},
      // Pins shared as the configuration editor allows: an input on a row's
      // pin, inputs on one pin where the later one's macro is the cell's,
      // two rows on one pin sharing their crossings' cells.
      {"an input on a matrix row's pin", Saved([](ConfigModel& m) {
         m.received = ExampleImage();
         DecodeImage(m);
         m.working[kPinAssignment + 4] = static_cast<int16_t>(PinCodeOfLetter('C'));
       })},
      {"two inputs on one pin, the later a macro", Saved([](ConfigModel& m) {
         SetLayout(m, 0, 0, "EEFGHIJKLMNOPQRSTUVWXABC");
         SetMacro(m, 1, {kA, kBreakOffset + kA}, {kS});
       })},
      {"two rows on one pin", Saved([](ConfigModel& m) {
         SetLayout(m, 2, 2, "AABCDEFGHIJKLMNOPQRSTUVW");
         SetMacro(m, 2, {kD}, {});
         SetMacro(m, 3, {kF, kDelayBase + 1}, {kBreakOffset + kF});
         m.codes[0] = kZ;
       })},
  };
  for (const auto& [name, image] : images) {
    SCOPED_TRACE(name);
    const std::string json = ExportJson(Read(image));
    const ImageBytes back = BuildImage(Imported(json));
    EXPECT_EQ(back, image);
    EXPECT_TRUE(ExportJson(Read(back)) == json);
  }
}

// A model as editing leaves it: a layout whose signals often share pins,
// codes and macros on every position (those past the layout too), the
// option bytes and the reserved bytes anything a loaded file gave.
ConfigModel EditedModel(std::mt19937& random) {
  const auto pick = [&random](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  ConfigModel m;
  ResetImage(m);
  const int rows = pick(0, 6) == 0 ? 0 : pick(1, 12);
  const int columns = rows == 0 ? 0 : pick(1, std::min(12, kSignalCount - rows));
  m.working[kRowCount] = static_cast<int16_t>(rows);
  m.working[kColumnCount] = static_cast<int16_t>(columns);
  const int letters = pick(1, 3) == 1 ? pick(2, 6) : kSignalCount;  // few letters: shared pins
  for (int s = 0; s < kSignalCount; ++s)
    m.working[kPinAssignment + s] = kPinCodes[static_cast<size_t>(pick(0, letters - 1))];
  if (pick(0, 3) == 0) {
    for (int a = kTypematicSettings; a <= kKeyboardSettings; ++a)
      m.working[a] = static_cast<int16_t>(pick(0, 255));
  }
  if (pick(0, 3) == 0) m.working[kImageSize - 1] = static_cast<int16_t>(pick(0, 255));
  const bool rs232 = UsesRs232Codes(m);
  for (int p = 0; p < kMaxPositions; ++p) {
    const int kind = pick(0, 5);
    if (rs232) {
      m.codes[p] = static_cast<int16_t>(kind == 0 ? kRs232NotUsed : pick(0, 255));
    } else if (kind <= 1) {
      std::vector<int> press, release;
      for (int i = pick(0, 5); i > 0; --i)
        press.push_back(pick(0, 3) == 0 ? pick(500, 756) : pick(1, 254));
      for (int i = pick(0, 3); i > 0; --i) release.push_back(pick(1, 254));
      SetMacro(m, p, press, release);
    } else {
      m.codes[p] = static_cast<int16_t>(
          kind == 2 ? 0 : kKeyPositions[static_cast<size_t>(pick(0, 100))].key_number);
    }
  }
  return m;
}

// Every image the program saves comes back byte for byte, shared pins and
// macros left over from a larger layout included; the import warns just
// where an input is on a matrix pin.
TEST(TextRoundTrip, GeneratedSavedImagesComeBackByteForByte) {
  std::mt19937 random(2027);
  int shared = 0, leftover = 0;
  for (int n = 0; n < 600; ++n) {
    ConfigModel m = EditedModel(random);
    if (n % 3 == 0) {
      // Saved before with a larger matrix: the code cells that no position
      // reads (past the positions, and between them where signals of one
      // kind share a pin) keep the macros that save wrote there.
      ConfigModel wide = m;
      wide.working[kRowCount] = wide.working[kColumnCount] = 12;
      EncodeImage(wide);
      std::copy(wide.working.begin(), wide.working.begin() + kCodeAreaEnd + 1, m.working.begin());
    }
    EncodeImage(m);
    const ImageBytes image = WorkingBytes(m);
    const ConfigText config = Read(image);
    const ImportResult back = ImportJson(ExportJson(config));
    ASSERT_TRUE(back.config.has_value()) << n << ": " << back.error.Message();
    ASSERT_EQ(BuildImage(*back.config), image) << n;
    bool on_matrix_pin = false;
    for (int pin : config.inputs) {
      for (const std::vector<int>* lines : {&config.rows, &config.columns})
        on_matrix_pin =
            on_matrix_pin || std::find(lines->begin(), lines->end(), pin) != lines->end();
    }
    EXPECT_EQ(!back.warnings.empty(), on_matrix_pin) << n;
    shared += on_matrix_pin ? 1 : 0;
    leftover += config.reserved.lower_bound(kMacroAreaStart) != config.reserved.end() ? 1 : 0;
  }
  EXPECT_GT(shared, 100) << "the images share pins often enough";
  EXPECT_GT(leftover, 50) << "and keep leftover macros often enough";
}

TEST(TextRoundTrip, OtherImagesComeBackAsLoadAndSaveWrite) {
  ImageBytes odd = ExampleImage();
  odd[510] = 7;                   // reserved
  odd[kPinAssignment + 5] = 200;  // an input on no pin
  odd[kSerialSettings] = 0xF7;    // bits the editor keeps, no baud rate
  odd[kRoutingSettings] = 0x03;   // switches bits both clear, low bits set
  odd[100] = 99;                  // past the positions
  odd[kMacroAreaStart + 40] = 5;  // after the packed macros
  ConfigModel m;
  ResetImage(m);
  m.received = odd;
  ASSERT_TRUE(DecodeImage(m));
  EncodeImage(m);
  const ImageBytes saved = WorkingBytes(m);

  const ConfigText config = Read(odd);
  const ImageBytes back = BuildImage(Imported(ExportJson(config)));
  for (int a = 0; a < kImageSize; ++a) EXPECT_EQ(back[a], saved[a]) << "byte " << a;
  EXPECT_EQ(config.reserved.at(510), 7);
  EXPECT_FALSE(config.reserved.contains(kMacroAreaStart + 40));  // W clears it
}

TEST(TextRoundTrip, RefusedImageHasNoReadableForm) {
  ImageBytes image = Saved([](ConfigModel&) {});
  image[kRowCount] = 24;
  EXPECT_FALSE(ReadConfig(image).has_value());
}

TEST(TextImport, RefusesWithPathAndReason) {
  // The document is valid at the start and each case edits its own copy, so a message can only
  // come from that one change.
  const Json good = Json::parse(ExportJson(Read(ExampleImage())));
  struct Case {
    std::function<void(Json&)> edit;
    std::string message;
  };
  // Each message gives the path to the member and then the reason. Names with blanks are quoted in
  // brackets, plain ones joined by dots, and list indexes count from 0. Switching the codes to
  // RS-232 fails at the first crossing, whose "A" is now expected to be a number. The reserved
  // address 508 is refused because a row or column count lives there.
  const std::vector<Case> cases = {
      {[](Json& j) { j["matrix"]["ROW 01"]["COL 01"] = "Shiftt"; },
       R"(matrix["ROW 01"]["COL 01"]: unknown key "Shiftt")"},
      {[](Json& j) { j["layout"]["rows"][1] = "Z"; },
       R"(layout.rows[1]: "Z" is not a pin (A to X))"},
      {[](Json& j) { j["inputs"]["INP 02"]["release"][0] = "break Shiftt"; },
       R"(inputs["INP 02"].release[0]: unknown key "Shiftt")"},
      {[](Json& j) { j["inputs"]["INP 02"]["press"][0] = "delay 55 ms"; },
       R"(inputs["INP 02"].press[0]: unknown step "delay 55 ms")"},
      {[](Json& j) { j["options"]["baud rate setting"] = "9601"; },
       R"(options["baud rate setting"]: "9601" is not a value of this option)"},
      {[](Json& j) { j["options"].erase("computer type"); },
       R"(options["computer type"]: missing)"},
      {[](Json& j) { j["matrix"]["ROW 01"].erase("COL 00"); },
       R"(matrix["ROW 01"]["COL 00"]: missing)"},
      {[](Json& j) { j["matrix"]["ROW 02"] = Json::object(); },
       R"(matrix["ROW 02"]: not a ROW of the layout)"},
      {[](Json& j) { j["layout"]["inputs"].erase(0); },
       "layout.inputs: the rows and columns leave 20 inputs"},
      {[](Json& j) {
         // Together with the 2 rows, these 23 columns need 25 pins, one more than the 24 there
         // are.
         j["layout"]["columns"] =
             Json::array({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L",
                          "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W"});
       },
       "layout: 2 rows and 23 columns: each may be at most 23, both together at most 24"},
      {[](Json& j) { j["codes"] = "RS-232"; },
       R"(matrix["ROW 00"]["COL 00"]: "A" is not an RS-232 code (0 to 255 or "not used"))"},
      {[](Json& j) { j["reserved"]["508"] = 1; },
       R"(reserved["508"]: not an image address (0 to 511, the row and column counts excepted))"},
      {[](Json& j) { j["reserved"]["510"] = 256; }, R"(reserved["510"]: not a byte (0 to 255))"},
      {[](Json& j) { j["format"] = "other"; }, R"(format: not "qt77-config")"},
      {[](Json& j) { j["version"] = 2; }, "version: 2 is not a version this program reads (1)"},
      {[](Json& j) { j["matrx"] = 1; }, "matrx: unknown member"},
  };
  for (const Case& c : cases) {
    Json edited = good;
    c.edit(edited);
    const ImportResult result = ImportJson(edited.dump());
    EXPECT_FALSE(result.config.has_value()) << c.message;
    EXPECT_EQ(result.error.Message(), c.message);
  }
  // The text has 11 characters, so the parser runs out at column 12. The wording after "not JSON:"
  // is that of the JSON library and may change with it.
  EXPECT_EQ(
      ImportJson("{\"format\": ").error.Message(),
      "not JSON: parse error at line 1, column 12: syntax error while parsing value - unexpected "
      "end of input; expected '[', '{', or a literal");
}

// Texts the image cannot hold as they stand are refused with their place,
// never written as something else: a pin shared across kinds of signal or
// by inputs that send different things, macros past the macro area, an
// option value the other settings take away.
TEST(TextImport, RefusesWhatTheImageWouldHoldOtherwise) {
  const Json good = Json::parse(ExportJson(Read(ExampleImage())));
  struct Case {
    std::function<void(Json&)> edit;
    std::string message;  // empty: accepted
  };
  const auto long_macros = [](Json& j) {
    Json steps = Json::array();
    for (int i = 0; i < kStepsPerList; ++i) steps.push_back("delay 50 ms");
    for (auto& [name, code] : j["inputs"].items()) code = {{"press", steps}, {"release", steps}};
  };
  const std::vector<Case> cases = {
      {[](Json& j) { j["layout"]["inputs"][1] = "E"; },
       R"(inputs["INP 01"]: pin E is also INP 00's, which sends something else)"},
      {[](Json& j) { j["layout"]["inputs"][0] = "-"; },
       R"(inputs["INP 00"]: this input has no pin ("-" in layout.inputs) to send anything from)"},
      {[](Json& j) {
         j["layout"]["inputs"][1] = "E";
         j["inputs"]["INP 01"] = j["inputs"]["INP 00"];
       },
       ""},
      {long_macros,
       R"(inputs["INP 04"]: this macro does not fit in the macro area (336 bytes): 2 bytes over)"},
      {[](Json& j) {
         j["options"]["switches/keypad to"] = "RS-232 PORT";
         j["options"]["qt77 make/break"] = "MAKE/BREAK";
       },
       R"(options["switches/keypad to"]: "RS-232 PORT" cannot be kept with the other settings: )"
       R"(the image would hold "COMPUTER")"},
  };
  for (const Case& c : cases) {
    Json edited = good;
    c.edit(edited);
    const ImportResult result = ImportJson(edited.dump());
    EXPECT_EQ(result.config.has_value(), c.message.empty()) << c.message;
    EXPECT_EQ(result.error.Message(), c.message);
  }
}

// An input on the pin of a matrix row or column reads back as the text
// says, so it is taken, with a warning that names the row or column: the
// device sees one signal there.
TEST(TextImport, InputsOnMatrixPinsAreTakenWithAWarning) {
  const Json good = Json::parse(ExportJson(Read(ExampleImage())));
  struct Case {
    std::function<void(Json&)> edit;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {[](Json& j) { j["layout"]["inputs"][0] = "C"; },
       {"layout.inputs[0]: pin C is also the matrix's ROW 00: the device cannot tell INP 00 and "
        "that row apart"}},
      {[](Json& j) {
         j["layout"]["inputs"][3] = "D";
         j["layout"]["inputs"][19] = "A";
       },
       {"layout.inputs[3]: pin D is also the matrix's COL 01: the device cannot tell INP 03 and "
        "that column apart",
        "layout.inputs[19]: pin A is also the matrix's ROW 01: the device cannot tell INP 19 and "
        "that row apart"}},
      {[](Json& j) {
         j["layout"]["inputs"][0] = "-";  // no pin, sending nothing: no warning
         j["inputs"]["INP 00"] = "not used";
         j["layout"]["inputs"][1] = "E";
         j["inputs"]["INP 01"] = "Z";
       },
       {}},
  };
  for (const Case& c : cases) {
    Json edited = good;
    c.edit(edited);
    const ImportResult result = ImportJson(edited.dump());
    ASSERT_TRUE(result.config.has_value()) << result.error.Message();
    std::vector<std::string> warnings;
    for (const TextError& w : result.warnings) warnings.push_back(w.Message());
    EXPECT_EQ(warnings, c.warnings);
    const ImageBytes image = BuildImage(*result.config);
    EXPECT_EQ(Json::parse(ExportJson(Read(image))), edited) << "reads back as it stands";
    EXPECT_EQ(BuildImage(Imported(ExportJson(Read(image)))), image);
  }
}

// Damaged texts of any size and shape are refused with their place, never
// thrown out of import nor walked deeper than the form goes.
TEST(TextImport, RefusesDamagedTextsWithTheirPlace) {
  const std::string good = ExportJson(Read(ExampleImage()));
  std::string duplicated = good;
  duplicated.insert(duplicated.find("\"COL 01\""), "\"COL 00\": \"A\", ");
  std::string too_many = "{\"reserved\": [";
  for (int i = 0; i < 513; ++i) too_many += "0,";
  too_many.back() = ']';
  too_many += "}";
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"{\"version\": 1e400}",
       "version: not JSON: number overflow parsing '1e400' at line 1, column 17"},
      {"{\"a\": [1, -" + std::string(400, '9') + "]}",
       // The long number is quoted as far as a message line goes.
       "a[1]: not JSON: number overflow parsing '-" + std::string(174, '9') +
           "... at line 1, column 411"},
      {"{\n  \"format\": 2e999999\n}",
       "format: not JSON: number overflow parsing '2e999999' at line 2, column 20"},
      {std::string(100000, '['), "[0][0][0][0][0]: nested deeper than 5 levels"},
      {[] {
         std::string deep;
         for (int i = 0; i < 100000; ++i) deep += "{\"a\":";
         return deep;
       }(),
       "a.a.a.a.a: nested deeper than 5 levels"},
      {"{\"format\": \"qt77-config\", \"format\": \"qt77-config\"}", "format: given twice"},
      {duplicated, R"(matrix["ROW 00"]["COL 00"]: given twice)"},
      {too_many, "reserved[512]: more than 512 members or items"},
      {std::string(kMaxJsonBytes + 1, ' '),
       "larger than 1 MiB (a configuration's text is about 10 kB)"},
      {"{\"format\": \"\xff\"}",
       "not JSON: parse error at line 1, column 13: syntax error while parsing value - invalid "
       "string: ill-formed UTF-8 byte; last read: '\"\\xff'"},
      {"{}\n x",
       "not JSON: parse error at line 2, column 2: syntax error while parsing value - invalid "
       "literal; last read: '{}<U+000A> x'; expected end of input"},
  };
  for (const Case& c : cases) {
    const ImportResult result = ImportJson(c.text);
    EXPECT_FALSE(result.config.has_value()) << c.message;
    EXPECT_EQ(result.error.Message(), c.message);
  }
  // Within the bounds the export itself still reads back.
  EXPECT_TRUE(ImportJson(good).config.has_value());
}

// Outside names made safe: valid UTF-8 for JSON and SVG, no control
// character for a terminal.
TEST(TextPrintable, ReplacesBadBytesAndEscapesControls) {
  struct Case {
    std::string text, valid, escaped;
  };
  const std::vector<Case> cases = {
      {"ttyUSB0", "ttyUSB0", "ttyUSB0"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"caf\xe9", "caf\xef\xbf\xbd", "caf\\xe9"},
      {"a\nb\tc\rd\x1b[2J", "a\nb\tc\rd\x1b[2J", "a\\nb\\tc\\rd\\x1b[2J"},
      {"\x7f\xc2\x9b", "\x7f\xc2\x9b", "\\x7f\\xc2\\x9b"},
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd", "\\xc0\\xaf"},                       // overlong '/'
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", "\\xed\\xa0\\x80"},  // surrogate
      {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd",
       "\\xf4\\x90\\x80\\x80"},                                         // past U+10FFFF
      {"end\xe2\x82", "end\xef\xbf\xbd\xef\xbf\xbd", "end\\xe2\\x82"},  // cut short
      {"a\\b", "a\\b", "a\\b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidUtf8(c.text), c.valid) << c.text;
    EXPECT_EQ(EscapedText(c.text), c.escaped) << c.text;
  }
}

// JSON as the library writes it keeps DEL and C1 controls raw; they leave
// as \u escapes, and every other character as it is.
TEST(TextPrintable, JsonLeavesNoControlRaw) {
  struct Case {
    std::string json, escaped;
  };
  const std::vector<Case> cases = {
      {"{\"a\":\"\xc2\x9b"
       "2J\xc2\x9d"
       "0;x\"}",
       "{\"a\":\"\\u009b2J\\u009d0;x\"}"},
      {"\"\x7f\xc2\x80\xc2\x9f\"", "\"\\u007f\\u0080\\u009f\""},
      {"\"\xc2\xa0"
       "caf\xc3\xa9 \xe2\x82\xac\"",
       "\"\xc2\xa0"
       "caf\xc3\xa9 \xe2\x82\xac\""},
      {"\"\\u001b\"", "\"\\u001b\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonControlsEscaped(c.json), c.escaped) << c.json;
}

TEST(TextShow, ExampleReadsAsLayoutOptionsTableAndMemory) {
  EXPECT_EQ(ShowText(Read(ExampleImage())),
            "Layout: 2 rows (C A), 2 columns (B D), 20 discrete inputs (E..X)\n"
            "Options:\n"
            "  keyboard output to    COMPUTER\n"
            "  keybd make/break      MAKE/BREAK\n"
            "  switches/keypad to    COMPUTER\n"
            "  qt77 make/break       MAKE/BREAK\n"
            "  rs-232 to computer    DISABLED\n"
            "  baud rate setting     9600\n"
            "  computer type         AT\n"
            "  typematic function    DISABLED\n"
            "  typematic delay       .50\n"
            "  typematic interval    10.9\n"
            "Codes: PC keycode\n"
            "Matrix:                 COL 00 (B)   COL 01 (D)\n"
            "  ROW 00 (C)            A            D\n"
            "  ROW 01 (A)            S            macro 4\n"
            "Inputs:\n"
            "  INP 00 (E)            Z\n"
            "  INP 01 (F)            not used\n"
            "  INP 02 (G)            macro 7\n"
            "  INP 03 (H)            not used\n"
            "  INP 04 (I)            not used\n"
            "  INP 05 (J)            not used\n"
            "  INP 06 (K)            not used\n"
            "  INP 07 (L)            not used\n"
            "  INP 08 (M)            not used\n"
            "  INP 09 (N)            not used\n"
            "  INP 10 (O)            not used\n"
            "  INP 11 (P)            not used\n"
            "  INP 12 (Q)            not used\n"
            "  INP 13 (R)            not used\n"
            "  INP 14 (S)            not used\n"
            "  INP 15 (T)            not used\n"
            "  INP 16 (U)            not used\n"
            "  INP 17 (V)            not used\n"
            "  INP 18 (W)            not used\n"
            "  INP 19 (X)            not used\n"
            "Macros:\n"
            "  macro 4               make LSHIFT, make A, delay 50 ms, break A, break LSHIFT\n"
            "  macro 7               make F, released: break F\n"
            "Macro memory: 12 of 330 bytes used\n");
  // An RS-232 matrix shows the codes as numbers, a layout with no pins none.
  const std::string full = ShowText(Read(FullRs232Matrix()));
  EXPECT_NE(full.find("Layout: 12 rows (L..A), 12 columns (M..X), 0 discrete inputs\n"),
            std::string::npos);
  EXPECT_NE(full.find("  ROW 00 (L)            0            37           74           111"),
            std::string::npos);
  EXPECT_EQ(full.find("Inputs:"), std::string::npos) << "no inputs, no block";
}

// A value from outside never reaches the terminal raw: a control character,
// DEL or a byte of another encoding shows as \xNN in the show text and the
// diff alike.
TEST(TextShow, NamesAndValuesAreNeverRawControlCharacters) {
  const ConfigText before = Read(ExampleImage());
  ConfigText after = before;
  after.options[0].value = "\x1b[2JCOMPUTER\x7f\xc2\x9b";
  const std::string shown = ShowText(after);
  EXPECT_NE(shown.find("  keyboard output to    \\x1b[2JCOMPUTER\\x7f\\xc2\\x9b\n"),
            std::string::npos)
      << shown;
  for (const char ch : shown) {
    const auto byte = static_cast<unsigned char>(ch);
    EXPECT_TRUE(ch == '\n' || (byte >= 0x20 && byte < 0x7f)) << static_cast<int>(byte);
  }
  EXPECT_EQ(DiffLines(before, after).front(),
            "options keyboard output to: COMPUTER -> \\x1b[2JCOMPUTER\\x7f\\xc2\\x9b");
}

TEST(TextDiff, ChangesByName) {
  const ConfigText before = Read(ExampleImage());
  EXPECT_TRUE(DiffLines(before, before).empty());
  ConfigText after = before;
  after.matrix[1][0].code = kF;
  after.options[5].value = "19200";
  after.reserved[511] = 1;
  // The lines follow the order of the form, not of the edits: options come before the matrix
  // although the matrix was changed first.
  EXPECT_EQ(DiffLines(before, after), (std::vector<std::string>{
                                          "options baud rate setting: 9600 -> 19200",
                                          "matrix ROW 01 / COL 00: S -> F",
                                          "reserved byte 511: 0 -> 1",
                                      }));
  // The start-up image has no matrix, so its rows read "none", and the layout leads the list.
  EXPECT_EQ(DiffLines(Read(Saved([](ConfigModel&) {})), before).front(),
            "layout rows: none -> C A");
}

// A macro has one number in every view, the one the key tables show in its
// cell ("Macro" over the number): its position's index + 1, whatever order
// the image packs the macros in. Row 0 is on pin C, so the image holds row
// 1's macro first.
TEST(TextMacroNumbers, EveryViewNumbersAsTheKeyTablesDo) {
  const ImageBytes image = Saved([](ConfigModel& m) {
    ConfigModel example;
    ResetImage(example);
    example.received = ExampleImage();
    ASSERT_TRUE(DecodeImage(example));
    m = example;
    SetMacro(m, 0, {kD}, {});
  });
  const auto number = [](int p) {
    return std::string(TrimBlanks(KeyLabel(kMacroMarkerBase + p).bottom));
  };
  const ConfigText config = Read(image);
  const std::string shown = ShowText(config);
  struct Place {
    int p;
    std::string before, after;
  };
  for (const Place& at : {Place{0, "  ROW 00 (C)            macro ", "      D\n"},
                          Place{3, "  ROW 01 (A)            S            macro ", "\n"},
                          Place{6, "  INP 02 (G)            macro ", "\n"}}) {
    EXPECT_NE(shown.find(at.before + number(at.p) + at.after), std::string::npos)
        << at.before << "\n"
        << shown;
    EXPECT_NE(shown.find("\n  macro " + number(at.p) + " "), std::string::npos) << at.p;
  }
  const Json json = Json::parse(ExportJson(config));
  EXPECT_EQ(json["matrix"]["ROW 00"]["COL 00"]["macro"].dump(), number(0));
  EXPECT_EQ(json["matrix"]["ROW 01"]["COL 01"]["macro"].dump(), number(3));
  EXPECT_EQ(json["inputs"]["INP 02"]["macro"].dump(), number(6));
  ConfigText changed = config;
  changed.matrix[1][1].macro->press = {kF};
  EXPECT_EQ(
      DiffLines(config, changed),
      (std::vector<std::string>{"matrix ROW 01 / COL 01: macro " + number(3) +
                                ": make LSHIFT, make A, delay 50 ms, break A, break LSHIFT -> "
                                "macro " +
                                number(3) + ": make F"}));
  // A file that numbers the macros as the image packs them (as exports did
  // before) imports the same.
  Json packed_order = json;
  packed_order["matrix"]["ROW 01"]["COL 01"]["macro"] = 1;
  packed_order["matrix"]["ROW 00"]["COL 00"]["macro"] = 2;
  packed_order["inputs"]["INP 02"]["macro"] = 3;
  EXPECT_EQ(BuildImage(Imported(packed_order.dump())), image);
}

TEST(KeyNames, EveryKeyHasOneNameThatReadsBack) {
  std::set<std::string> names;
  for (const KeyPosition& key : kKeyPositions) {
    const std::string name = KeyName(key.key_number);
    // insert reports false for a name already present. Names must be unique because import finds
    // the key number by name.
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(KeyNumberOfName(name), key.key_number) << name;
  }
  for (const auto& [number, name] : std::vector<std::pair<int, std::string>>{{kLeftShift, "LSHIFT"},
                                                                             {kA, "A"},
                                                                             {91, "NUM 7"},
                                                                             {15, "BACKSPACE"},
                                                                             {83, "UP"},
                                                                             {2, "1"}})
    EXPECT_EQ(KeyName(number), name);
  // Names are read without regard to case, though KeyName writes them in capitals.
  EXPECT_EQ(KeyNumberOfName("lshift"), kLeftShift);
  // A number that belongs to no key gives an empty name.
  EXPECT_EQ(KeyName(14), "");
}

}  // namespace
}  // namespace qt77
