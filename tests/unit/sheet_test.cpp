// The wiring sheet: its text helpers, what it reads from a configuration, and
// the SVG page it draws.
#include "sheet/sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/sheet_from_config.h"
#include "sheet/svg_writer.h"
#include "support/sheet_models.h"
#include "text/config_text.h"

namespace qt77 {
namespace {

using test::ExamplePanel;

// The file name, the date and the program version, in that order. The rendering tests look for
// these values in the page.
const SheetTitle kTitle{"panel.cfg", "2026-12-23", "4.20"};

// Goes through the readable text form of the configuration, as the show command does, so these
// tests cover that conversion too.
SheetInput SheetOf(const ConfigModel& model) {
  return SheetFromConfig(test::TextOf(model), kTitle);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(SheetText, EscapesMarkupAndDropsControlCharacters) {
  // XML 1.0 does not allow control characters such as 18 and 19 hex even when escaped, so they are
  // dropped. That literal is in two pieces because the d of "down" would otherwise be read as part
  // of the hex escape. Text that looks escaped already is escaped again, and each byte that is not
  // valid UTF-8 becomes one replacement character.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"a & b", "a &amp; b"},
      {"<svg>", "&lt;svg&gt;"},
      {"\"quoted\" 'too'", "&quot;quoted&quot; &apos;too&apos;"},
      {"&amp;", "&amp;amp;"},
      {"up\x18"
       "down\x19",
       "updown"},
      {"\xe2\x86\x90 left", "\xe2\x86\x90 left"},
      // A file name in another encoding: valid UTF-8 for the XML.
      {"caf\xe9 <1>.cfg", "caf\xef\xbf\xbd &lt;1&gt;.cfg"},
      {"\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd"},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(XmlEscape(text), escaped) << text;
}

TEST(SheetText, WrapsAtBlanksAndKeepsLongWordsWhole) {
  // At width 8, "make A," takes 7 and the next word would bring it to 12, so it starts a new line.
  // "delay" is longer than 4 and still stays whole. The two arrows, a blank and x are 4 characters
  // in 8 bytes, so width is counted in characters. An empty text gives no lines at all, not one
  // empty line.
  const std::vector<std::tuple<std::string, size_t, std::vector<std::string>>> cases = {
      {"", 10, {}},
      {"make A", 10, {"make A"}},
      {"make A, make B", 8, {"make A,", "make B"}},
      {"delay 2560 ms", 4, {"delay", "2560", "ms"}},
      {"\xe2\x86\x90\xe2\x86\x90 x", 4, {"\xe2\x86\x90\xe2\x86\x90 x"}},
  };
  for (const auto& [text, width, lines] : cases) EXPECT_EQ(WrapWords(text, width), lines) << text;
}

TEST(SheetText, FitSizeShrinksOnlyTextThatIsTooWide) {
  // One character at size 3 needs about 1.8 of the 20 available, so the size wanted comes back
  // unchanged.
  EXPECT_DOUBLE_EQ(FitSize("A", 20, 3, true), 3);
  // Ten characters, each 0.6 of the size wide, would take 18 at size 3. To fit into 5 the size has
  // to fall to about 0.83; the extra 0.0001 allows for rounding.
  EXPECT_LT(FitSize("LEFT SHIFT", 5, 3, true) * 10 * 0.6, 5.0001);
  // The arrow is three bytes but one character.
  EXPECT_EQ(Utf8Length("\xe2\x86\x91"), 1u);
}

TEST(SheetFromConfig, PinsCarryTheirSignals) {
  const SheetInput sheet = SheetOf(ExamplePanel());
  // Rows and columns are crossed over on purpose: row 1 is on A and row 0 on C. A sheet that
  // assumed the pins follow the order of the signals would fail.
  const std::vector<std::pair<char, std::string>> roles = {
      {'A', "ROW 01"}, {'B', "COL 00"}, {'C', "ROW 00"}, {'D', "COL 01"},
      {'E', "INP 00"}, {'F', "INP 01"}, {'X', "INP 19"}};
  for (const auto& [letter, role] : roles) {
    // The pins lie in letter order from A at index 0, so X is index 23.
    const SheetPin& pin = sheet.pins[static_cast<size_t>(letter - 'A')];
    EXPECT_EQ(pin.letter, letter);
    // Asserted before the first signal is read, because a pin may carry none.
    ASSERT_EQ(pin.signals.size(), 1u) << letter;
    EXPECT_EQ(SignalName(pin.signals[0]), role) << letter;
  }
  // The same assignment seen from the other side: each line of the matrix and each input also
  // names its pin.
  EXPECT_EQ(sheet.matrix.rows[0].pin, "C");
  EXPECT_EQ(sheet.matrix.columns[1].pin, "D");
  EXPECT_EQ(sheet.inputs[19].line.name, "INP 19");
  EXPECT_EQ(sheet.inputs[19].line.pin, "X");
}

TEST(SheetFromConfig, SharedAndUnassignedPins) {
  ConfigModel m = ExamplePanel();
  // The assignments follow the signals: two rows, two columns, then the inputs. Offset 1 is
  // therefore row 1 and offset 4 is input 0 in this 2x2 panel.
  m.working[kPinAssignment + 1] = PinCodeOfLetter('C');  // row 1 beside row 0 on C
  m.working[kPinAssignment + 4] = 0;                     // input 0 on no pin
  const SheetInput sheet = SheetOf(m);
  // Index 2 is pin C. Both rows are kept, with row 0 first, so a shared pin shows all it carries.
  ASSERT_EQ(sheet.pins[2].signals.size(), 2u);
  EXPECT_EQ(SignalName(sheet.pins[2].signals[1]), "ROW 01");
  EXPECT_TRUE(sheet.pins[0].signals.empty()) << "A is left unused";
  EXPECT_TRUE(sheet.pins[4].signals.empty()) << "E is left unused";
  // An input without a pin stays in the list and shows a dash.
  EXPECT_EQ(sheet.inputs[0].line.pin, "-");
}

TEST(SheetFromConfig, CellsSayWhatEachPositionSends) {
  const SheetInput sheet = SheetOf(ExamplePanel());
  // Positions count the crossings row by row and then the inputs. ROW 1 x COL 1 is position 3 and
  // its macro is M4; input 2 is position 4 + 2 = 6 and its macro is M7.
  const std::vector<std::tuple<int, int, CellKind, std::string>> crossings = {
      {0, 0, CellKind::Key, "A"},
      {0, 1, CellKind::Key, "D"},
      {1, 0, CellKind::Key, "S"},
      {1, 1, CellKind::Macro, "M4"},
  };
  for (const auto& [r, c, kind, text] : crossings) {
    const SheetCell& cell = sheet.matrix.cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
    EXPECT_EQ(cell.kind, kind) << r << "," << c;
    EXPECT_EQ(cell.text, text) << r << "," << c;
  }
  EXPECT_EQ(sheet.inputs[0].cell.text, "Z");
  EXPECT_EQ(sheet.inputs[1].cell.kind, CellKind::NotUsed);
  // An unused input has words of its own, so the sheet does not show an empty cell that could be
  // taken for an omission.
  EXPECT_EQ(sheet.inputs[1].cell.text, "not used");
  EXPECT_EQ(sheet.inputs[2].cell.text, "M7");
}

TEST(SheetFromConfig, Rs232CodesInDecimalAndHex) {
  ConfigModel m = test::Rs232Matrix();
  // In a matrix of 12 columns the first twelve positions are row 0, so positions 1 to 3 are its
  // columns 1 to 3.
  m.codes[1] = 65;
  m.codes[2] = 0;
  m.codes[3] = 200;  // above 127: a plain code, not a macro
  const SheetInput sheet = SheetOf(m);
  EXPECT_TRUE(sheet.rs232_codes);
  // The text gives the decimal code with its character or control name, and the detail gives two
  // hex digits: 200 is 12 x 16 + 8, so C8H. Small codes keep a leading zero, as in 0BH.
  const std::vector<std::tuple<int, CellKind, std::string, std::string>> cases = {
      {1, CellKind::Code, "65 'A'", "41H"}, {2, CellKind::Code, "0 NUL", "00H"},
      {3, CellKind::Code, "200", "C8H"},  // no ASCII character above 127
      {11, CellKind::Code, "11 VT", "0BH"}, {10, CellKind::Code, "10 LF", "0AH"},
  };
  for (const auto& [c, kind, text, detail] : cases) {
    const SheetCell& cell = sheet.matrix.cells[0][static_cast<size_t>(c)];
    EXPECT_EQ(cell.kind, kind) << c;
    EXPECT_EQ(cell.text, text) << c;
    EXPECT_EQ(cell.detail, detail) << c;
  }
  EXPECT_EQ(sheet.matrix.cells[11][11].kind, CellKind::NotUsed);
  // No keys go out in this mode, so the lists of macros and of keys stay empty and the list of
  // codes takes their place.
  EXPECT_TRUE(sheet.macros.empty());
  EXPECT_TRUE(sheet.key_uses.empty());
  // Every code sent, in the order of the codes, with who sends it.
  ASSERT_FALSE(sheet.code_uses.empty());
  // Code 0 is a real code that is sent, not a mark for an empty position, so it heads the list.
  EXPECT_EQ(sheet.code_uses.front().code, 0);
  EXPECT_EQ(sheet.code_uses.front().character, "NUL");
  const auto a = std::find_if(sheet.code_uses.begin(), sheet.code_uses.end(),
                              [](const SheetCodeUse& u) { return u.code == 65; });
  ASSERT_NE(a, sheet.code_uses.end());
  EXPECT_EQ(a->character, "'A'");
  // R0C1 was given 65 above. R5C5 is position 5 x 12 + 5 = 65 and has the same code from the
  // model. One entry names both senders, in the order of their positions.
  EXPECT_EQ(a->senders, (std::vector<std::string>{"R0C1", "R5C5"}));
  EXPECT_TRUE(std::is_sorted(sheet.code_uses.begin(), sheet.code_uses.end(),
                             [](const auto& x, const auto& y) { return x.code < y.code; }));
  // The edges of the printable range: the blank is named SP because quotes around it would show
  // nothing, 126 is the last character in quotes, and 127 has a name again.
  for (const auto& [code, character] : std::vector<std::pair<int, std::string>>{
           {32, "SP"}, {126, "'~'"}, {127, "DEL"}, {27, "ESC"}})
    EXPECT_EQ(CodeCharacter(code), character) << code;
}

TEST(SheetFromConfig, MacrosSpelledOutWithTheirSenders) {
  ConfigModel m = ExamplePanel();
  // List 6 belongs to input 2. The delay is its third press step, after the two keys it makes.
  m.macros[6][2] = 500;  // the longest delay
  const SheetInput sheet = SheetOf(m);
  ASSERT_EQ(sheet.macros.size(), 2u);
  EXPECT_EQ(sheet.macros[0].name, "M4");
  EXPECT_EQ(sheet.macros[0].sender, "ROW 01 x COL 01");
  // Press steps come first and release steps follow the word "released:", so one line tells what
  // happens at both moments.
  EXPECT_EQ(sheet.macros[0].steps,
            "make LSHIFT, make A, delay 50 ms, released: break A, break LSHIFT");
  EXPECT_EQ(sheet.macros[1].name, "M7");
  EXPECT_EQ(sheet.macros[1].sender, "INP 02");
  // Only the beginning is checked; the comma at the end shows that more steps follow the delay.
  EXPECT_TRUE(Contains(sheet.macros[1].steps, "make LCTRL, make C, delay 2560 ms,"));
}

// Macros are numbered as the full-screen program numbers them, by position
// (index + 1), not in the order the image packs them: row 1 (pin A) comes
// first in the image, row 0 (pin C) keeps M1. Ten and more sort after nine.
TEST(SheetFromConfig, MacrosNumberedByTheirPositions) {
  ConfigModel m = ExamplePanel();
  // A macro's code is the marker base plus the index of its step list, so the base itself means
  // list 0, which is M1.
  m.codes[0] = static_cast<int16_t>(kMacroMarkerBase);  // ROW 0 x COL 0
  m.macros[0][0] = 31;
  // Four crossings come before the inputs, so input 8 is position 12. Its list has the same index,
  // and the name is one higher: M13.
  m.codes[4 + 8] = static_cast<int16_t>(kMacroMarkerBase + 12);  // INP 08
  m.macros[12][0] = 32;
  const SheetInput sheet = SheetOf(m);
  EXPECT_EQ(sheet.matrix.cells[1][1].text, "M4");
  EXPECT_EQ(sheet.matrix.cells[0][0].text, "M1");
  EXPECT_EQ(sheet.inputs[2].cell.text, "M7");
  EXPECT_EQ(sheet.inputs[8].cell.text, "M13");
  // Name and sender are joined so that one comparison checks both along with the order. Sorted as
  // text, M13 would come before M4.
  std::vector<std::string> order;
  for (const SheetMacro& macro : sheet.macros) order.push_back(macro.name + " " + macro.sender);
  EXPECT_EQ(order, (std::vector<std::string>{"M1 ROW 00 x COL 00", "M4 ROW 01 x COL 01",
                                             "M7 INP 02", "M13 INP 08"}));
}

TEST(SheetFromConfig, KeysSentListEveryCrossingInputAndMacroOnce) {
  ConfigModel m = ExamplePanel();
  // Position 5 is input 1, after the four crossings. Key 31 now has three senders.
  m.codes[5] = 31;                   // input 1 sends A too
  // Release steps start at kBreakBase in the same list. A key made only there is still sent, so it
  // must be found in that half too.
  m.macros[6][kBreakBase + 2] = 34;  // input 2's macro makes F only on release
  const SheetInput sheet = SheetOf(m);
  // Senders come in the order of their positions: 0, 3 and 5 for key 31. M4 both makes and breaks
  // that key and is named once.
  const std::vector<std::pair<int, std::vector<std::string>>> uses = {{31, {"R0C0", "M4", "I1"}},
                                                                      {33, {"R0C1"}},
                                                                      {32, {"R1C0"}},
                                                                      {44, {"M4"}},
                                                                      {46, {"I0"}},
                                                                      {58, {"M7"}},
                                                                      {48, {"M7"}},
                                                                      {34, {"M7"}}};
  for (const auto& [key, senders] : uses) {
    const int number = key;  // clang 14 cannot capture a structured binding
    const auto use = std::find_if(sheet.key_uses.begin(), sheet.key_uses.end(),
                                  [&](const SheetKeyUse& u) { return u.key_number == number; });
    // Stops here when a key is missing, since the next line reads through the iterator.
    ASSERT_NE(use, sheet.key_uses.end()) << key;
    EXPECT_EQ(use->senders, senders) << key;
  }
  // Together with the loop this rules out extra keys: each expected one was found, and there are
  // no more entries than that.
  EXPECT_EQ(sheet.key_uses.size(), uses.size()) << "no key that nothing sends";
}

TEST(SheetFromConfig, OptionsByTheirReadableNames) {
  const SheetInput sheet = SheetOf(test::StartUp());
  // Both the names and their order are fixed here, because the loop below compares the lists index
  // by index.
  const std::vector<std::pair<std::string, std::string>> options = {
      {"keyboard output to", "COMPUTER"},
      {"keybd make/break", "MAKE/BREAK"},
      {"switches/keypad to", "COMPUTER"},
      {"qt77 make/break", "MAKE/BREAK"},
      {"rs-232 to computer", "DISABLED"},
      {"baud rate setting", "9600"},
      {"computer type", "AT"},
      {"typematic function", "DISABLED"},
      {"typematic delay", ".50"},
      {"typematic interval", "10.9"}};
  // Asserted, so that a shorter list is not read past its end.
  ASSERT_EQ(sheet.options.size(), options.size());
  for (size_t i = 0; i < options.size(); ++i) {
    EXPECT_EQ(sheet.options[i].name, options[i].first);
    EXPECT_EQ(sheet.options[i].value, options[i].second);
  }
  EXPECT_TRUE(sheet.matrix.rows.empty());
  // Without a matrix no pin is needed for rows or columns, so all 24 pins are inputs; the 2x2
  // panel leaves 20.
  EXPECT_EQ(sheet.inputs.size(), 24u);
}

TEST(SheetRender, OnePageOfRealTextWithNothingFetched) {
  const std::string svg = RenderSheet(SheetOf(ExamplePanel()));
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  // A landscape A4 page. The view box has the same numbers as the size in millimetres, so one
  // drawing unit is one millimetre.
  EXPECT_TRUE(Contains(svg, "width=\"297mm\" height=\"210mm\" viewBox=\"0 0 297 210\""));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  // Each of these would let the page draw on something outside itself, run code or depend on a
  // style sheet. The sheet has to look the same wherever the file is opened.
  for (const char* absent : {"<image", "href", "@font-face", "<style", "<script"}) {
    EXPECT_FALSE(Contains(svg, absent)) << absent;
  }
  // The brackets on both sides make each entry match a complete text element and not a part of a
  // longer one.
  for (const char* text : {">QT-77 wiring sheet<", ">File: panel.cfg<", ">Date: 2026-12-23<",
                           ">Program: qt77-config 4.20<", ">COMPUTER<", ">10.9<"}) {
    EXPECT_TRUE(Contains(svg, text)) << text;
  }
}

TEST(SheetRender, EveryRoleCrossingInputAndMacroIsText) {
  const std::string svg = RenderSheet(SheetOf(ExamplePanel()));
  // Entries without brackets may be part of a longer text, as the macro lines are. Single letters
  // need the brackets, or they would match almost anywhere in the markup.
  std::vector<std::string> texts = {"ROW 00",
                                    "ROW 01",
                                    "COL 00",
                                    "COL 01",
                                    "pin C",
                                    "pin A",
                                    "pin B",
                                    "pin D",
                                    ">A<",
                                    ">D<",
                                    ">S<",
                                    ">M4<",
                                    ">Z<",
                                    ">M7<",
                                    "M4 (ROW 01 x COL 01):",
                                    "M7 (INP 02):",
                                    "make LSHIFT, make A, delay 50 ms,"};
  // The 20 inputs left by the 2x2 matrix, INP 00 to INP 19.
  for (int k = 0; k < 20; ++k) texts.push_back(">" + SignalTitle("INP", k) + "<");
  // Each pin from A to X has to be drawn, whether it carries a row, a column or an input.
  for (char pin = 'A'; pin <= 'X'; ++pin) texts.push_back(">" + std::string(1, pin) + "<");
  for (const std::string& text : texts) EXPECT_TRUE(Contains(svg, text)) << text;
}

TEST(SheetRender, TextsFromTheInputAreEscaped) {
  SheetInput input = SheetOf(ExamplePanel());
  // Changed after the sheet was built, so it is RenderSheet that has to escape these texts,
  // whatever the caller puts into them.
  input.file_name = "a&b <c> \"d\".cfg";
  input.macros[0].steps = "make <&>";
  const std::string svg = RenderSheet(input);
  EXPECT_TRUE(Contains(svg, "File: a&amp;b &lt;c&gt; &quot;d&quot;.cfg"));
  EXPECT_TRUE(Contains(svg, "make &lt;&amp;&gt;"));
  // The raw form must be absent as well, since an escaped copy alone would not show that each
  // place escapes the name.
  EXPECT_FALSE(Contains(svg, "<c>"));
}

TEST(SheetRender, KeyboardFillsTheKeysSentAndNamesTheirSenders) {
  const std::string svg = RenderSheet(SheetOf(ExamplePanel()));
  // A sent key is drawn filled, an unsent one white; the arrows come out as
  // Unicode arrows, not as code page 437 control characters.
  EXPECT_TRUE(Contains(svg, "R0C0 M4"));
  EXPECT_TRUE(Contains(svg, ">I0<"));
  EXPECT_TRUE(Contains(svg, "fill=\"#ffd966\""));
  EXPECT_TRUE(Contains(svg, ">\xe2\x86\x91<"));
  const std::string startup = RenderSheet(SheetOf(test::StartUp()));
  // The yellow fill marks sent keys only, so its absence is a proof that none is drawn as sent.
  // The sections then say in words that they are empty.
  EXPECT_FALSE(Contains(startup, "fill=\"#ffd966\"")) << "the start-up configuration sends no key";
  EXPECT_TRUE(Contains(startup, "No matrix"));
  EXPECT_TRUE(Contains(startup, "No macros."));
  EXPECT_TRUE(Contains(startup, ">none: no crossing, input or macro sends a key<"));
}

// The y of the first text element that reads `text` exactly, -1 if none.
double TextY(const std::string& svg, const std::string& text) {
  // The text is escaped as the drawing does it, so callers pass the plain form. The match runs up
  // to the closing tag and is therefore exact.
  const size_t end = svg.find(">" + XmlEscape(text) + "</text>");
  if (end == std::string::npos) return -1;
  // Searches back from the text to the nearest y, which belongs to the same element. The blank
  // before it keeps out longer attribute names that end in y. The number starts four characters
  // further on, and stod stops at the closing quote.
  const size_t y = svg.rfind(" y=\"", end);
  return std::stod(svg.substr(y + 4));
}

// Every fourth crossing of a 12x12 matrix runs a macro of 16 press and 16
// release steps, as many as the image holds; the others send NUM ENTER.
SheetInput CrowdedSheet() {
  ConfigModel m = test::StartUp();
  m.working[kRowCount] = 12;
  m.working[kColumnCount] = 12;
  // Fills every position first; the loop below then turns every fourth one into a macro.
  for (int p = 0; p < kMaxPositions; ++p) m.codes[p] = 108;
  for (int p = 0; p < kMaxPositions; p += 4) {
    for (int s = 0; s < kStepsPerList; ++s) {
      m.macros[p][s] = 44;
      // A break step is the key number plus 128, so each macro presses key 44 and later releases
      // it.
      m.macros[p][kBreakBase + s] = 128 + 44;
    }
    // The code has to point at the list filled just above, so the same index is added to the
    // marker base.
    m.codes[p] = static_cast<int16_t>(kMacroMarkerBase + p);
  }
  return SheetOf(m);
}

TEST(SheetRender, CrowdedSheetsStayInsideTheirSections) {
  const SheetInput input = CrowdedSheet();
  const std::string svg = RenderSheet(input);
  // A key name too long for its cell is split over two lines.
  EXPECT_GT(TextY(svg, "ENTER"), TextY(svg, "NUM"));
  // Macros that do not fit at a legible size are counted, above the keyboard.
  const size_t note = svg.find(" more macros: see qt77-config show<");
  ASSERT_NE(note, std::string::npos);
  // The count is the start of that text element: the character after the nearest bracket before
  // the note. stoi stops at the blank that follows the digits.
  const size_t number = svg.rfind('>', note) + 1;
  const int more = std::stoi(svg.substr(number));
  int shown = 0;
  for (const SheetMacro& macro : input.macros)
    shown += TextY(svg, macro.name + " (" + macro.sender + "):") > 0;
  // At least one macro must be drawn, or a sheet that only counted them would satisfy the sum
  // below.
  EXPECT_GT(shown, 0);
  // Drawn and counted macros add up to all of them, so none disappears without a word.
  EXPECT_EQ(shown + more, static_cast<int>(input.macros.size()));
  const std::string note_text = std::to_string(more) + " more macros: see qt77-config show";
  // The note has to stay above y = 148 of the 210 mm page, clear of the keyboard drawn below.
  EXPECT_LT(TextY(svg, note_text), 148);
  // A key with more senders than fit says how many it leaves out.
  EXPECT_TRUE(Contains(svg, " more</text>"));
}

// In RS-232 mode the codes take the keyboard's place: a table of every code
// with its hex, its character and its senders.
TEST(SheetRender, Rs232SheetsTableTheCodesInsteadOfTheKeyboard) {
  const std::string svg = RenderSheet(SheetOf(test::Rs232Matrix()));
  EXPECT_TRUE(Contains(svg, ">CODES SENT<"));
  EXPECT_FALSE(Contains(svg, ">KEYS SENT<"));
  EXPECT_FALSE(Contains(svg, "fill=\"#ffd966\"")) << "no key of the keyboard is drawn";
  // Quotes are escaped in the markup, so the expected texts have &apos; where the reader sees an
  // apostrophe. The first is a matrix cell with code and character together; the table has the
  // character alone.
  for (const char* text : {">65 &apos;A&apos;<", ">41H<", ">&apos;A&apos;<", ">R5C5<", ">13 CR<"})
    EXPECT_TRUE(Contains(svg, text)) << text;
  // 143 codes do not all fit: those left out are counted.
  const size_t note = svg.find(" more codes: see qt77-config show<");
  ASSERT_NE(note, std::string::npos);
  // This note starts with a plus sign, so the number begins two characters after the bracket
  // found. It must be above 0: a note that leaves out nothing would be wrong.
  EXPECT_GT(std::stoi(svg.substr(svg.rfind(">+", note) + 2)), 0);
}

// The size of every text element of `svg`.
std::vector<double> FontSizes(const std::string& svg) {
  std::vector<double> sizes;
  // The searched text is 11 characters long, which is where each number starts. Going on from at +
  // 1 finds the next one without meeting the same one again.
  for (size_t at = svg.find("font-size=\""); at != std::string::npos;
       at = svg.find("font-size=\"", at + 1))
    sizes.push_back(std::stod(svg.substr(at + 11)));
  return sizes;
}

TEST(SheetRender, NoTextIsSmallerThanPrintCanHold) {
  SheetInput long_name = SheetOf(ExamplePanel());
  // The 80 letters in a row offer no blank to break at, so the name can only be shortened or
  // shrunk.
  long_name.file_name = "/home/someone/with/a/very/long/path/of/folders/to/the/panel/" +
                        std::string(80, 'x') + "/panel.cfg";
  // The sheets under the most pressure for space, with the plain example beside them for
  // comparison.
  const std::vector<std::pair<const char*, SheetInput>> sheets = {
      {"crowded", CrowdedSheet()},
      {"rs-232", SheetOf(test::Rs232Matrix())},
      {"long name", long_name},
      {"example", SheetOf(ExamplePanel())}};
  for (const auto& [name, input] : sheets) {
    const std::string svg = RenderSheet(input);
    // Shrinking to fit has a floor. Where text would have to go below it, the page must leave
    // something out and say so, as the notes above do.
    for (const double size : FontSizes(svg)) EXPECT_GE(size, kSmallestText) << name;
  }
  const std::string svg = RenderSheet(long_name);
  // The name is cut at the front, after "File: ", because the end of a path tells one
  // configuration from another.
  EXPECT_TRUE(Contains(svg, ">File: ...")) << "a long name keeps its end";
  EXPECT_TRUE(Contains(svg, "/panel.cfg</text>"));
}

}  // namespace
}  // namespace qt77
