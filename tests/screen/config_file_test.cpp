// The W and R commands on the screen: the name box, the replace question, the
// progress and the status box texts, every failure message, and the model
// they leave behind; also the codec's status box texts and the progress text.
#include "tui/files/config_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <memory>

#include "model/image.h"
#include "support/case_name.h"
#include "support/session_fixture.h"
#include "support/sheet_models.h"
#include "tui/files/image_io.h"
#include "tui/menu_loop.h"
#include "tui/screen.h"
#include "tui/status_box.h"

namespace qt77::test {
namespace {

// Scripted keys drive the W and R commands through the main menu, and the tests then compare
// screen cells, the fake file store, the model, beeps and pauses with what the commands should
// leave. One fixture holds all of that state, so files, faults and model contents are set up
// before the keys run, and a second run in the same session goes on from the first. Many tests
// play a script twice: once stopping at a key wait to read the box, then in a new session with
// more keys to see how the command ends. Others call the open, close, codec and status box
// functions directly.
const std::string kBlankStatusLine(17, ' ');

// The 512 bytes a save of this model writes.
std::string SavedBytes(const ConfigModel& model) { return FileBytes(ImageOf(model)); }

// A model with a 2 x 3 matrix, some key codes and one macro.
void FillModel(ConfigModel& m) {
  m.working[kRowCount] = 2;
  m.working[kColumnCount] = 3;
  // The codes run from 10 to 33, a different one at each position, so a value that ends up in the
  // wrong place shows.
  for (int p = 0; p < 24; ++p) m.codes[p] = static_cast<int16_t>(p + 10);
  // Position 4 now holds 132 in place of the loop's 14. The macro filled below is the one with the
  // same index, 4.
  m.codes[4] = 128 + 4;
  m.macros[4][0] = 7;
  // 510 is more than one byte can hold, so a load that gives it back shows that such values
  // survive the 512-byte image.
  m.macros[4][1] = 510;
  m.macros[4][16] = 135;
}

// Each test runs the commands through the main menu. A script that ends at a
// key wait shows the screen of that moment; Restart() starts a new session
// for a script that goes on past it.
class ConfigFileScreen : public ::testing::Test {
 protected:
  // Everything goes with the old fixture: model, stored files, fault settings, beeps and pauses.
  // Set them up again after this call, and keep no reference from f() or s() across it.
  void Restart() { fixture_ = std::make_unique<SessionFixture>(); }
  // Keys are queued first, then the menu runs on them. Without a Restart() between them, two runs
  // share the files and the model.
  void Run(const std::string& keys) {
    f().terminal.Type(keys);
    f().RunMenu();
  }
  SessionFixture& f() { return *fixture_; }
  Session& s() { return fixture_->session; }
  // Columns 62 to 78 are the 17 cells inside the status box, so the expected texts are padded to
  // 17 characters.
  std::string StatusLine(int row) { return f().Text(row, 62, 78); }
  // 218 is the upper left box corner in code page 437; finding it at the box's own corner cell
  // tells that the box is still on the screen.
  bool StatusBoxDrawn() { return s().screen.CharAt(2, 60) == 218; }
  // The command has ended and the main menu waits for the next key.
  bool AtMenuKeyWait() {
    const TextScreen& screen = s().screen;
    return screen.CursorShown() && screen.CursorRow() == 8 && screen.CursorColumn() == 65;
  }
  // The image is built from a model of its own, so the session's model stays untouched until a
  // load changes it. The tail makes a file longer than 512 bytes.
  void StoreImageOf(const std::string& name, const std::string& tail = "") {
    ConfigModel saved;
    ResetImage(saved);
    FillModel(saved);
    f().files.files[name] = SavedBytes(saved) + tail;
  }

 private:
  std::unique_ptr<SessionFixture> fixture_ = std::make_unique<SessionFixture>();
};

TEST_F(ConfigFileScreen, SaveWritesTheEncodedImageWithProgress) {
  FillModel(s().model);
  // Taken before the run, because the save encodes the session's working image in place and the
  // model is no longer the same afterwards.
  const std::string expected = SavedBytes(s().model);
  Run("Wconfig.bin\r");
  // The count is asserted first, since indexing the map with a missing name would add an empty
  // entry.
  ASSERT_EQ(f().files.files.count("config.bin"), 1u);
  EXPECT_EQ(f().files.files["config.bin"], expected);
  EXPECT_EQ(StatusLine(3), " SAVING TO FILE  ");
  EXPECT_EQ(f().Text(4, 62, 71), "     100 %");
  EXPECT_EQ(StatusLine(5), " (PRESS ANY KEY) ");
  EXPECT_EQ(s().screen.At(3, 62).fg, kGreen);
  EXPECT_EQ(f().Text(21, 37, 75), std::string(39, ' ')) << "the file box is cleared";
  EXPECT_EQ(s().model.working[4], 129) << "the working image is the encoded one";

  Restart();
  // The added x answers the key prompt, after which the command clears its box and returns to the
  // menu.
  Run("Wconfig.bin\rx");
  EXPECT_TRUE(AtMenuKeyWait());
  EXPECT_FALSE(StatusBoxDrawn());
  EXPECT_EQ(f().terminal.beeps(), 0);
}

TEST_F(ConfigFileScreen, PromptsAndNameFieldSitInTheFileBox) {
  Run("Wab");
  EXPECT_EQ(f().Text(21, 32, 52), " SAVE TO FILE    ==> ");
  EXPECT_EQ(s().screen.At(21, 32).fg, kGreen);
  // 218 and 217 are opposite corners of the frame, which therefore covers rows 20 to 22 and
  // columns 30 to 75.
  EXPECT_EQ(s().screen.CharAt(20, 30), 218);
  EXPECT_EQ(s().screen.CharAt(22, 75), 217);
  EXPECT_EQ(f().Text(21, 53, 54), "ab");
  // The field starts at column 53, so its 22 cells end at 53 + 21 = 74; column 75 already belongs
  // to the frame.
  EXPECT_EQ(s().screen.At(21, 74).bg, kLightGrey) << "22 cells of field";
  EXPECT_NE(s().screen.At(21, 75).bg, kLightGrey);
  Restart();
  Run("Rcd");
  EXPECT_EQ(f().Text(21, 32, 52), " READ FROM FILE  ==> ");
}

TEST_F(ConfigFileScreen, EscInTheNameFieldDoesNothing) {
  for (const char* command : {"W", "R"}) {
    // Taken anew for each command, because both run in the same session.
    const ConfigModel before = s().model;
    Run(std::string(command) + "name\x1b");
    EXPECT_TRUE(AtMenuKeyWait()) << command;
    EXPECT_TRUE(f().files.files.empty()) << command;
    EXPECT_EQ(f().Text(21, 37, 75), std::string(39, ' ')) << command;
    EXPECT_EQ(s().model.working, before.working) << command;
    EXPECT_FALSE(StatusBoxDrawn()) << command;
  }
}

TEST_F(ConfigFileScreen, ReplaceQuestionShowsTheName) {
  f().files.files["old"] = "xyz";
  Run("Wold\r");
  // Columns 32 to 74 are 43 cells: 21 for the question, 3 for the name and 19 blanks.
  EXPECT_EQ(f().Text(21, 32, 74), " REPLACE EXISTING ?? old" + std::string(19, ' '));
  EXPECT_EQ(s().screen.At(21, 32).fg, kYellow);
  EXPECT_EQ(f().files.files["old"], "xyz");
}

// The question must depend on whether the name exists, not on whether the file can be read;
// otherwise a file that cannot be read would be replaced without asking.
TEST_F(ConfigFileScreen, UnreadableFileIsAskedAboutLikeAnyOther) {
  auto prepare = [this] {
    f().files.files["secret"] = "xyz";
    f().files.unreadable.insert("secret");
  };
  prepare();
  Run("Wsecret\r");
  EXPECT_EQ(f().Text(21, 32, 74), " REPLACE EXISTING ?? secret" + std::string(16, ' '));
  EXPECT_EQ(f().files.files["secret"], "xyz");

  Restart();
  prepare();
  Run("Wsecret\rN");
  EXPECT_EQ(f().files.files["secret"], "xyz") << "refused: kept";
  // No Restart() is needed here: the refusal left the file in place and the menu waiting, so the
  // same name is asked about again.
  Run("Wsecret\rY");
  EXPECT_EQ(f().files.files["secret"].size(), 512u) << "accepted: replaced";
}

struct ReplaceAnswer {
  // A string and not a char, so that a special key such as Down can be given as well as a typed
  // character.
  std::string key;
  bool replaced;
};

// GoogleTest calls this to show the parameter. The keys include control characters, so their codes
// are printed: Enter gives "key 13", Esc "key 27".
void PrintTo(const ReplaceAnswer& answer, std::ostream* out) {
  *out << "key";
  for (char c : answer.key) *out << ' ' << static_cast<int>(c);
}

class ReplaceQuestion : public ConfigFileScreen,
                        public ::testing::WithParamInterface<ReplaceAnswer> {};

// Only Y in either case replaces the file. Enter counts as a refusal, so confirming out of habit
// cannot overwrite anything.
TEST_P(ReplaceQuestion, OnlyYReplacesTheFile) {
  f().files.files["old"] = "xyz";
  f().terminal.Type("Wold\r");
  // Press sends the answer as one key, which Type, used for plain characters, is not asked to do
  // for Down.
  f().terminal.Press(GetParam().key);
  f().RunMenu();
  if (GetParam().replaced) {
    EXPECT_EQ(f().files.files["old"].size(), 512u);
    EXPECT_EQ(StatusLine(5), " (PRESS ANY KEY) ");
  } else {
    EXPECT_TRUE(AtMenuKeyWait());
    EXPECT_EQ(f().files.files["old"], "xyz");
    EXPECT_FALSE(StatusBoxDrawn()) << "nothing further is shown";
    EXPECT_EQ(f().terminal.beeps(), 0);
    EXPECT_EQ(f().Text(21, 37, 75), std::string(39, ' '));
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, ReplaceQuestion,
                         ::testing::Values(ReplaceAnswer{"Y", true}, ReplaceAnswer{"y", true},
                                           ReplaceAnswer{"N", false}, ReplaceAnswer{"\r", false},
                                           ReplaceAnswer{"\x1b", false},
                                           ReplaceAnswer{kDown, false}),
                         CaseName());

TEST_F(ConfigFileScreen, NameTypedWithBlanksIsUsedWithoutThem) {
  Run("Wa b c\r");
  EXPECT_EQ(f().files.files.count("abc"), 1u);
}

// Sets LC_CTYPE for the length of a test, and puts the old one back.
class ScopedCType {
 public:
  // The old name is copied into a string before the second call, because that call may overwrite
  // the text setlocale returned. Members are initialised in the order they are declared, so
  // before_ must stay declared ahead of ok_.
  explicit ScopedCType(const char* name)
      : before_(std::setlocale(LC_CTYPE, nullptr)),
        ok_(std::setlocale(LC_CTYPE, name) != nullptr) {}
  // Runs also when a failed ASSERT leaves the test early, so the locale does not leak into later
  // tests.
  ~ScopedCType() { std::setlocale(LC_CTYPE, before_.c_str()); }
  // False when the system lacks the locale; setlocale then changes nothing, so a test has to check
  // this before it relies on the encoding.
  bool ok() const { return ok_; }

 private:
  std::string before_;
  bool ok_;
};

// A typed name is code page 437; the file store gets it in the locale's
// encoding, for saving, for the replace question and for loading.
TEST_F(ConfigFileScreen, TypedNamesAreSpeltInTheLocalesEncoding) {
  ScopedCType utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok());
  Run("Wcaf\x82.bin\r");
  EXPECT_EQ(f().files.files.count("caf\xc3\xa9.bin"), 1u);
  // A single entry shows that no second file was made under the raw code page 437 bytes.
  EXPECT_EQ(f().files.files.size(), 1u);
  Restart();
  f().files.files["caf\xc3\xa9.bin"] = "typed";
  Run("Wcaf\x82.bin\r");
  // The file was found under its UTF-8 name, yet the question shows the single byte 0x82 that was
  // typed, as the screen works in code page 437.
  EXPECT_NE(f().Row(21).find("REPLACE EXISTING ?? caf\x82.bin"), std::string::npos) << f().Row(21);
  Restart();
  // Made by the shell: "£ßΓ╔═.bin", typed as its code page 437 characters.
  StoreImageOf("\xc2\xa3\xc3\x9f\xce\x93\xe2\x95\x94\xe2\x95\x90.bin");
  // Five typed bytes before ".bin" become 2 + 2 + 2 + 3 + 3 = 12 bytes of UTF-8, so both two-byte
  // and three-byte characters are covered.
  Run("R\x9c\xe1\xe2\xc9\xcd.bin\rx");
  EXPECT_EQ(s().model.codes[4], 132);
  // A failed open pauses on its message, so an empty list of pauses means the name was found.
  EXPECT_TRUE(f().clock.pauses().empty()) << "it opened";
}

TEST_F(ConfigFileScreen, NameTheLocaleCannotSpellDoesNotOpen) {
  ScopedCType ascii("C");
  ASSERT_TRUE(ascii.ok());
  // A file under the raw typed bytes lies ready: if the name were passed on unconverted, W would
  // ask about replacing it and R would load it.
  f().files.files["caf\x82.bin"] = "as typed";
  Run("Wcaf\x82.bin\r");
  EXPECT_EQ(f().clock.pauses().size(), 1u) << "cannot open, without a replace question";
  Restart();
  f().files.files["caf\x82.bin"] = "as typed";
  Run("Rcaf\x82.bin\r");
  EXPECT_EQ(f().clock.pauses().size(), 1u) << "cannot open";
  EXPECT_EQ(f().files.files, (std::map<std::string, std::string>{{"caf\x82.bin", "as typed"}}));
  Restart();
  Run("Wplain.bin\r");
  EXPECT_EQ(f().files.files.count("plain.bin"), 1u) << "ASCII needs no conversion";
}

TEST_F(ConfigFileScreen, CannotOpenShowsTheNameBeepsPausesAndFlushes) {
  // Empty names, missing files and folders, for reading and for writing.
  f().files.folders.insert("dir");
  for (const std::string name : {"", "missing", "dir"}) {
    // This key waits in the queue while the message is shown; PollKey must find nothing at the end
    // of the round.
    f().terminal.QueueTypeAhead("q");
    OpenConfigFile file;
    // The fixture is shared by the three rounds, so beeps and presents are compared with their
    // counts at the start of each.
    const int beeps = f().terminal.beeps();
    const int presents = f().terminal.presents();
    // The missing file is tried for reading only, since opening it for writing would simply create
    // it. The empty name and the folder are tried for writing.
    const bool opened =
        (name == "missing" ? OpenForRead(s(), file, name) : OpenForWrite(s(), file, name)).done;
    EXPECT_EQ(f().Text(21, 32, 74),
              " CANNOT OPEN FILE => " + name + std::string(22 - name.size(), ' '));
    EXPECT_EQ(s().screen.At(21, 32).fg, kYellow);
    EXPECT_EQ(f().terminal.beeps(), beeps + 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(f().clock.pauses().back(), 2000);
    EXPECT_GT(f().terminal.presents(), presents) << "the message is shown during the pause";
    EXPECT_TRUE(f().terminal.PollKey().empty()) << "keys typed meanwhile are discarded";
  }
  EXPECT_EQ(f().clock.pauses().size(), 3u);
}

TEST_F(ConfigFileScreen, CloseFileWithNothingOpenDoesNothing) {
  DrawBox(s(), kStatusBox);
  const TextScreen before = s().screen;
  // A failed flag with no file open must not count as a write error: no text, no beep and no key
  // wait.
  for (const bool failed : {false, true}) {
    OpenConfigFile file;
    file.failed = failed;
    EXPECT_TRUE(CloseFile(s(), file).done) << "nothing was being written";
  }
  EXPECT_EQ(s().screen.Row(3), before.Row(3));
  EXPECT_EQ(s().screen.Row(5), before.Row(5));
  EXPECT_EQ(f().terminal.beeps(), 0);
  EXPECT_EQ(f().terminal.reads(), 0) << "no key wait";
}

TEST_F(ConfigFileScreen, FailedOpensEndTheCommands) {
  // "W\r" is Enter on an empty name field. Neither script has a key for a prompt, so reaching the
  // menu shows that a failed open asks for none.
  for (const std::string& keys : {std::string("W\r"), std::string("Rmissing\r")}) {
    const ConfigModel before = s().model;
    Run(keys);
    EXPECT_TRUE(AtMenuKeyWait()) << keys;
    EXPECT_FALSE(StatusBoxDrawn()) << keys;
    EXPECT_TRUE(f().files.files.empty());
    EXPECT_EQ(f().Text(21, 37, 75), std::string(39, ' ')) << "file box cleared after the pause";
    EXPECT_EQ(s().model.working, before.working);
  }
  EXPECT_EQ(f().terminal.beeps(), 2);
}

TEST_F(ConfigFileScreen, WriteErrorKeepsTheOldFile) {
  auto prepare = [this] {
    f().files.files["old"] = "xyz";
    // The store takes 100 bytes, so the last one written has index 99: 100 / 512 is 19.53 %, shown
    // as 20 %.
    f().files.write_limit = 100;
  };
  prepare();
  Run("Wold\rY");
  EXPECT_EQ(StatusLine(3), "***** ERROR *****");
  EXPECT_EQ(s().screen.At(3, 62).fg, kGreen) << "the colour DrawBox left";
  EXPECT_EQ(f().Text(4, 62, 71), "      20 %") << "the progress of the last byte written";
  EXPECT_EQ(StatusLine(5), " (PRESS ANY KEY) ");
  EXPECT_EQ(f().terminal.beeps(), 1);

  Restart();
  prepare();
  // The Y accepts the replacement and the x answers the error's key wait; nothing is left for a
  // second prompt.
  Run("Wold\rYx");
  EXPECT_TRUE(AtMenuKeyWait()) << "no further key wait after the error";
  EXPECT_EQ(f().menu.notice, "old: no space left on device, not saved");
  EXPECT_EQ(f().files.files["old"], "xyz");
  EXPECT_FALSE(StatusBoxDrawn());
}

TEST_F(ConfigFileScreen, CloseErrorIsShownAndNothingIsReplaced) {
  // All 512 bytes are written before the close fails, which is why the error appears beside 100 %.
  f().files.close_fails = true;
  Run("Wnew\r");
  EXPECT_EQ(StatusLine(3), "***** ERROR *****");
  EXPECT_EQ(f().Text(4, 62, 71), "     100 %");

  Restart();
  f().files.close_fails = true;
  Run("Wnew\rx");
  EXPECT_EQ(StatusLine(5), " (PRESS ANY KEY) ") << "the command goes on as after a close";
  EXPECT_EQ(StatusLine(3), kBlankStatusLine);

  Restart();
  f().files.close_fails = true;
  // Unlike a write error, a close error takes two keys: the first x leaves the error text, the
  // second answers the usual prompt.
  Run("Wnew\rxx");
  EXPECT_TRUE(AtMenuKeyWait());
  EXPECT_EQ(f().menu.notice, "new: input/output error, not saved");
  EXPECT_EQ(f().files.files.count("new"), 0u);
}

TEST_F(ConfigFileScreen, LoadTakesTheFileIntoTheModel) {
  StoreImageOf("cfg");
  Run("Rcfg\r");
  EXPECT_EQ(StatusLine(3), "  LOADING FILE   ");
  EXPECT_EQ(f().Text(4, 62, 71), "     100 %");
  EXPECT_EQ(StatusLine(5), " (PRESS ANY KEY) ");
  EXPECT_EQ(s().model.RowCount(), 0) << "decoded only after the key";

  Restart();
  StoreImageOf("cfg");
  Run("Rcfg\rx");
  EXPECT_TRUE(AtMenuKeyWait());
  EXPECT_EQ(s().model.RowCount(), 2);
  EXPECT_EQ(s().model.codes[4], 132);
  EXPECT_EQ(s().model.macros[4][1], 510);
  EXPECT_EQ(f().Text(7, 23, 24), " 2") << "the configuration table shows the load";
  EXPECT_FALSE(StatusBoxDrawn());
}

TEST_F(ConfigFileScreen, SaveThenLoadLeavesTheWorkingImageAsItWas) {
  FillModel(s().model);
  Run("Wcfg\rx");
  // Copied after the save, because encoding changes the working image; the load has to give back
  // this encoded state.
  const auto working = s().model.working;
  const auto codes = s().model.codes;
  // Codes and macro are wiped in memory so that the later checks can pass only if the load brings
  // them back from the file.
  s().model.codes.fill(0);
  s().model.macros[4].fill(0);
  Run("Rcfg\rx");
  EXPECT_TRUE(AtMenuKeyWait());
  EXPECT_EQ(s().model.working, working);
  EXPECT_EQ(s().model.codes[4], codes[4]);
  EXPECT_EQ(s().model.macros[4][16], 135);
}

TEST_F(ConfigFileScreen, ShortFileIsPaddedWithZeros) {
  f().files.files["short"] = std::string(100, '\x05');
  Run("Rshort\r");
  EXPECT_EQ(f().Text(4, 62, 71), "     100 %");
  EXPECT_EQ(StatusLine(5), " (PRESS ANY KEY) ");
  for (int a = 0; a < 100; ++a) ASSERT_EQ(s().model.received[a], 5);
  // The image is always 512 bytes, so indexes 100 to 511 must be filled with zeros, not left over
  // from earlier data.
  for (int a = 100; a < 512; ++a) ASSERT_EQ(s().model.received[a], 0) << a;

  Restart();
  f().files.files["short"] = std::string(100, '\x05');
  Run("Rshort\rx");
  EXPECT_EQ(s().model.working[0], 5);
  EXPECT_EQ(s().model.working[kRoutingSettings], 0);
}

TEST_F(ConfigFileScreen, LongFileUsesItsFirst512BytesWithoutTheKeyPrompt) {
  // The file is 512 + 88 = 600 bytes long. The sevens at its end must not reach the model, and the
  // script has no key for a prompt.
  StoreImageOf("long", std::string(88, '\x07'));
  Run("Rlong\r");
  EXPECT_TRUE(AtMenuKeyWait()) << "the key prompt is skipped";
  EXPECT_EQ(s().model.RowCount(), 2);
  EXPECT_EQ(s().model.working[511], 0);
  EXPECT_FALSE(StatusBoxDrawn());
}

TEST_F(ConfigFileScreen, RefusedImageShowsTheDataErrorAndKeepsTheModel) {
  std::string bytes(512, '\0');
  // A row count of 24 is enough for the decoder to refuse an image that is otherwise all zeros.
  bytes[kRowCount] = 24;
  f().files.files["bad"] = bytes;
  const ConfigModel before = s().model;
  // The x answers the loading prompt, and only then is the image decoded; the script ends at the
  // error's own key wait.
  Run("Rbad\rx");
  EXPECT_EQ(StatusLine(3), " **** ERROR **** ");
  EXPECT_EQ(StatusLine(4), " DATA INCORRECT! ");
  EXPECT_EQ(StatusLine(5), " (PRESS ANY KEY) ");
  EXPECT_EQ(f().terminal.beeps(), 1);

  Restart();
  f().files.files["bad"] = bytes;
  Run("Rbad\rxx");
  EXPECT_TRUE(AtMenuKeyWait());
  // The copy comes from the session before Restart(), which works because every new session starts
  // with the same model.
  EXPECT_EQ(s().model.working, before.working);
  EXPECT_EQ(s().model.codes, before.codes);
}

TEST_F(ConfigFileScreen, ReadErrorDecodesNothing) {
  StoreImageOf("cfg");
  f().files.read_error_at = 300;
  Run("Rcfg\r");
  EXPECT_EQ(StatusLine(3), "***** ERROR *****");
  EXPECT_EQ(StatusLine(5), " (PRESS ANY KEY) ");
  EXPECT_EQ(f().terminal.beeps(), 1);

  Restart();
  StoreImageOf("cfg");
  f().files.read_error_at = 300;
  const ConfigModel before = s().model;
  Run("Rcfg\rx");
  EXPECT_TRUE(AtMenuKeyWait()) << "no key prompt and no data error after it";
  EXPECT_EQ(s().model.working, before.working);
  // The read fails at 300, past the start of the file, yet not even the received image may change.
  EXPECT_EQ(s().model.received, before.received);
  EXPECT_FALSE(StatusBoxDrawn());
}

TEST_F(ConfigFileScreen, SaveThatDroppedMacrosSaysSo) {
  auto prepare = [this] {
    ConfigModel& m = s().model;
    m.working[kRowCount] = 12;
    m.working[kColumnCount] = 12;
    // All 12 x 12 = 144 positions get a macro of their own, codes 128 to 271, which is more than
    // the image's macro area can take.
    for (int p = 0; p < 144; ++p) {
      m.codes[p] = static_cast<int16_t>(128 + p);
      m.macros[p][0] = 5;
      m.macros[p][16] = 133;
    }
  };
  prepare();
  Run("Wfull\r");
  EXPECT_EQ(f().files.files["full"].size(), 512u) << "the save still completes";
  EXPECT_EQ(StatusLine(3), " MACRO AREA FULL ");
  EXPECT_EQ(f().Text(4, 62, 71), "     100 %");
  EXPECT_EQ(StatusLine(5), " (PRESS ANY KEY) ");
  EXPECT_EQ(f().terminal.beeps(), 1);

  Restart();
  prepare();
  Run("Wfull\rx");
  EXPECT_TRUE(AtMenuKeyWait()) << "one key ends the command";
  EXPECT_FALSE(StatusBoxDrawn());
}

TEST(StatusTexts, ProgressRoundsHalvesToTheEvenNeighbour) {
  // The argument is the index of the last byte done, so the share is (index + 1) / 512: index 0
  // gives 0.2 %, shown as 0, and 63 gives exactly 12.5 %, which goes to the even 12.
  EXPECT_EQ(ProgressText(0), "       0 %");
  EXPECT_EQ(ProgressText(63), "      12 %") << "12.5";
  EXPECT_EQ(ProgressText(191), "      38 %") << "37.5";
  EXPECT_EQ(ProgressText(99), "      20 %") << "19.53";
  EXPECT_EQ(ProgressText(5), "       1 %") << "1.17";
  EXPECT_EQ(ProgressText(511), "     100 %");
}

TEST(StatusTexts, CodecLeavesTheStatusLinesBlank) {
  SessionFixture f;
  Session& s = f.session;
  DrawBox(s, kStatusBox);
  // Old text is put in the box first, so that blank lines afterwards prove the codec cleared them.
  WriteStatusLine(s, 2, "xxxxxxxxxxxxxxxxx");
  EXPECT_FALSE(EncodeImage(s));
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(f.Text(row, 62, 78), kBlankStatusLine) << row;
  // A column count of 30 is refused, which brings up the data error; the queued x answers its key
  // wait, and its text must be gone afterwards.
  s.model.received[kColumnCount] = 30;
  f.terminal.Type("x");
  DecodeImage(s);
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(f.Text(row, 62, 78), kBlankStatusLine) << row;
  EXPECT_EQ(f.terminal.beeps(), 1);
  EXPECT_EQ(f.terminal.reads(), 1);
}

TEST(StatusTexts, CollectingNoticeAndDataErrorLines) {
  SessionFixture f;
  Session& s = f.session;
  ShowCollectingNotice(s);
  EXPECT_EQ(f.Text(3, 62, 78), " COLLECTING AND  ");
  EXPECT_EQ(f.Text(4, 62, 78), " SORTING THE KEY ");
  EXPECT_EQ(f.Text(5, 62, 78), " CODE TABLES.... ");
  try {
    // The error waits for a key and none is queued, so the fake terminal throws ScriptEnded.
    // Catching it lets the test read the lines while they still show.
    ShowDataError(s);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(f.Text(3, 62, 78), " **** ERROR **** ");
  EXPECT_EQ(f.Text(4, 62, 78), " DATA INCORRECT! ");
  EXPECT_EQ(f.Text(5, 62, 78), " (PRESS ANY KEY) ");
}

}  // namespace
}  // namespace qt77::test
