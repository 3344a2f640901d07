// The toolkit over a scripted terminal: boxes, the entry field, the key
// flush, the status texts.
#include <gtest/gtest.h>

#include <array>

#include "support/session_fixture.h"
#include "tui/screen.h"
#include "tui/status_box.h"

namespace qt77::test {
namespace {

// Calls the toolkit's drawing, entry and status functions directly, with no menu loop around them.
// A test puts its keys on the scripted terminal first, makes the call, then reads back the
// screen's cells, colours and cursor and the terminal's counts of beeps and reads. The keys have
// to be queued before a call that waits, because a wait with no key left ends in ScriptEnded.
// Tests that loop over cases build a new SessionFixture for each one, so that no cell or key is
// left over from the case before.
struct Toolkit : ::testing::Test {
  SessionFixture f;
  // Refers into f, so it has to stay declared after it: members are initialised in the order they
  // are declared.
  Session& s = f.session;

  // Runs EditField at (row, column) over the keys typed so far.
  FieldResult Edit(int row, int column, int width, bool digits = false, bool keep = false,
                   bool arrows = false) {
    // FieldSpec carries no position: the field begins where the cursor stands, so the cursor has
    // to be placed first.
    Locate(s, row, column);
    return EditField(s, FieldSpec{width, digits, keep, arrows});
  }
};

// The box is given as top, left, bottom, right, edges included: columns 60 to 79 are 20 cells, two
// corners and 18 line characters. Both calls also leave a drawing colour behind, green after
// DrawBox and light grey after ClearBox, which text written next would take on.
TEST_F(Toolkit, DrawBoxFramesAndClearBoxBlanksTheFrameToo) {
  DrawBox(s, {2, 60, 6, 79});
  EXPECT_EQ(f.Text(2, 60, 79), "\xDA" + std::string(18, '\xC4') + "\xBF");
  EXPECT_EQ(f.Text(4, 60, 60), "\xB3");
  EXPECT_EQ(f.Text(4, 79, 79), "\xB3");
  EXPECT_EQ(f.Text(6, 60, 79), "\xC0" + std::string(18, '\xC4') + "\xD9");
  EXPECT_EQ(s.screen.At(2, 60).fg, kGreen);
  EXPECT_EQ(s.screen.Foreground(), kGreen);
  ClearBox(s, {2, 60, 6, 79});
  for (int r = 2; r <= 6; ++r) EXPECT_EQ(f.Text(r, 60, 79), std::string(20, ' '));
  EXPECT_EQ(s.screen.Foreground(), kLightGrey);
}

TEST_F(Toolkit, BoxOfHeightTwoHasNoSides) {
  DrawBox(s, {10, 10, 11, 13});
  EXPECT_EQ(f.Text(10, 10, 13), "\xDA\xC4\xC4\xBF");
  EXPECT_EQ(f.Text(11, 10, 13), "\xC0\xC4\xC4\xD9");
}

// One entry and its result. typed tells whether a character was taken into the field, so keys that
// are ignored, or a lone backspace, leave it false.
struct EntryCase {
  const char* name;
  std::vector<std::string> keys;
  int width;
  bool digits;
  std::string text;
  bool typed;
  std::string last_key;
};

TEST_F(Toolkit, EditFieldCases) {
  // Backspace only moves the cursor back: 1 2 3 backspace still reads 123, and a 4 typed then
  // lands on the 3 and gives 124.
  const EntryCase cases[] = {
      {"width one replaces", {"a", "b", "c", "\r"}, 1, false, "c", true, "\r"},
      {"backspace does not erase", {"1", "2", "3", "\b", "\r"}, 5, true, "123", true, "\r"},
      {"backspace then overwrite", {"1", "2", "3", "\b", "4", "\r"}, 5, true, "124", true, "\r"},
      {"backspace on first cell", {"\b", "\r"}, 5, false, "", false, "\r"},
      {"blanks dropped", {"A", " ", "B", "\r"}, 5, false, "AB", true, "\r"},
      {"digits only ignores others", {"x", " ", "-", "\r"}, 3, true, "", false, "\r"},
      {"esc keeps the text", {"4", "\x1b"}, 3, true, "4", true, "\x1b"},
      {"arrows ignored without exit", {kUp, kDown, "7", "\r"}, 3, true, "7", true, "\r"},
  };
  for (const EntryCase& c : cases) {
    SessionFixture g;
    for (const std::string& k : c.keys) g.terminal.Press(k);
    Session& t = g.session;
    Locate(t, 21, 53);
    const FieldResult r = EditField(t, FieldSpec{.width = c.width, .digits_only = c.digits});
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.typed, c.typed) << c.name;
    EXPECT_EQ(r.last_key, c.last_key) << c.name;
    // However the entry ended, the cursor is back on the field's first cell and hidden, and yellow
    // stays the drawing colour.
    EXPECT_EQ(t.screen.CursorRow(), 21) << c.name;
    EXPECT_EQ(t.screen.CursorColumn(), 53) << c.name;
    EXPECT_FALSE(t.screen.CursorShown()) << c.name;
    EXPECT_EQ(t.screen.Foreground(), kYellow) << c.name;
  }
}

// The 22 cells are columns 53 to 74. A to U fill the first 21, V takes the last, and W, X and Y
// replace it in turn, so the text ends in UY.
TEST_F(Toolkit, TypingPastTheWidthKeepsReplacingTheLastCell) {
  f.terminal.Type("ABCDEFGHIJKLMNOPQRSTUVWXY\r");
  const FieldResult r = Edit(21, 53, 22);
  EXPECT_EQ(r.text, "ABCDEFGHIJKLMNOPQRSTUY");
  EXPECT_TRUE(r.cut);
  EXPECT_FALSE(r.blanks_dropped);
  EXPECT_EQ(s.screen.At(21, 74).bg, kLightGrey);
  EXPECT_EQ(s.screen.CharAt(21, 75), ' ') << "nothing is written past the field";
}

// Filling the field to its last cell cuts nothing; a character after that,
// or blanks before the last character, are said.
TEST_F(Toolkit, WhatTheFieldLostIsSaid) {
  // Backing up makes room again, so ABCDE, two backspaces and XY cut nothing although seven
  // characters were typed into five cells. A blank after the last character is no loss either,
  // unlike one before or between characters.
  const struct {
    std::string keys;
    bool cut, blanks;
  } cases[] = {{"ABCDE\r", false, false},       {"ABCDEF\r", true, false},
               {"ABCDE\b\bXY\r", false, false}, {"A B\r", false, true},
               {" AB\r", false, true},          {"AB \r", false, false}};
  for (const auto& c : cases) {
    SessionFixture g;
    g.terminal.Type(c.keys);
    Locate(g.session, 21, 53);
    const FieldResult r = EditField(g.session, FieldSpec{.width = 5});
    EXPECT_EQ(r.cut, c.cut) << c.keys;
    EXPECT_EQ(r.blanks_dropped, c.blanks) << c.keys;
  }
}

TEST_F(Toolkit, FieldAtTheScreenEdgeDoesNotWrap) {
  f.terminal.Type("12\r");
  EXPECT_EQ(Edit(7, 80, 1, true).text, "2");
  EXPECT_EQ(s.screen.CharAt(8, 1), ' ');
}

// The caller gets H or P alone as the last key. The field takes digits only, so a typed letter
// cannot end the entry and be mistaken for an arrow.
TEST_F(Toolkit, ArrowsEndTheEntryAsSingleScanCharacters) {
  f.terminal.Press(kUp);
  EXPECT_EQ(Edit(7, 23, 2, true, true, true).last_key, "H");
  f.terminal.Press(kDown);
  EXPECT_EQ(Edit(7, 23, 2, true, true, true).last_key, "P");
  f.terminal.Press(kF2);
  f.terminal.Press(kEnterKey);
  EXPECT_EQ(Edit(7, 23, 2, true, true, true).last_key, "\r") << "other extended keys are ignored";
}

// The text is read from the cells, without the leading blank. typed stays false because Enter
// alone changed nothing, which lets a caller tell a kept value from a new one.
TEST_F(Toolkit, KeepTextStartsFromTheCellsShown) {
  WriteAt(s, 7, 23, " 8");
  f.terminal.Press(kEnterKey);
  const FieldResult r = Edit(7, 23, 2, true, true);
  EXPECT_EQ(r.text, "8");
  EXPECT_FALSE(r.typed);
}

// Keys queued as type-ahead are already waiting when the flush runs and are lost; the typed c
// arrives only when a key is waited for.
TEST_F(Toolkit, FlushKeysDiscardsWaitingKeysOnly) {
  f.terminal.QueueTypeAhead("a");
  f.terminal.QueueTypeAhead("b");
  f.terminal.Type("c");
  FlushKeys(s);
  EXPECT_TRUE(f.terminal.PollKey().empty());
  EXPECT_EQ(WaitKey(s), "c");
}

TEST_F(Toolkit, PortStatusLines) {
  ShowPortStatus(s);
  EXPECT_EQ(f.Text(2, 2, 12), " << COM1 >>");
  EXPECT_EQ(f.Text(3, 2, 12), "(F2 = COM2)");
  EXPECT_EQ(s.screen.At(2, 2).fg, kWhite);
  EXPECT_EQ(s.screen.At(3, 2).fg, kLightBlue);
  s.PortNumber = 2;
  ShowPortStatus(s);
  EXPECT_EQ(f.Text(2, 2, 12), " << COM2 >>");
  EXPECT_EQ(f.Text(3, 2, 12), "(F2 = COM1)");
  EXPECT_FALSE(s.screen.CursorShown());
}

// The expected values fit (n + 1) * 100 / 512: 63 gives exactly 12.5 and goes down to 12, 191
// gives 37.5 and goes up to 38.
TEST(ProgressText, HalvesGoToTheEvenNeighbour) {
  const std::pair<int, const char*> cases[] = {{0, "       0 %"},
                                               {63, "      12 %"},
                                               {191, "      38 %"},
                                               {25, "       5 %"},
                                               {511, "     100 %"}};
  for (auto [n, text] : cases) EXPECT_EQ(ProgressText(n), text) << n;
}

TEST_F(Toolkit, DataErrorBeepsWaitsAndBlanksTheLines) {
  DrawBox(s, kStatusBox);
  f.terminal.Type("x");
  ShowDataError(s);
  EXPECT_EQ(f.terminal.beeps(), 1);
  EXPECT_EQ(f.terminal.reads(), 1);
  for (int r = 3; r <= 5; ++r) EXPECT_EQ(f.Text(r, 62, 78), std::string(17, ' '));
}

// Each kind of notice: what the three lines show while the key is awaited
// (a line the notice leaves empty keeps what it showed), and what is left of
// the box after the key.
TEST_F(Toolkit, StatusNoticeBeepsShowsItsLinesWaitsAndClears) {
  const std::string frame_top = "\xDA" + std::string(18, '\xC4') + "\xBF";
  const std::string blank(17, ' ');
  struct Case {
    StatusNotice notice;
    std::array<std::string, 3> shown;
    bool frame_kept;
    int colour;  // of the lines' first cell
  } cases[] = {
      {{"***** ERROR *****", "", kPressAnyKey},
       {"***** ERROR *****", "EARLIER  TEXT  2", std::string(kPressAnyKey)},
       true,
       kLightGrey},
      {{"***** ERROR *****", "", kPressAnyKey, NoticeEnd::ClearBox},
       {"***** ERROR *****", "EARLIER  TEXT  2", std::string(kPressAnyKey)},
       false,
       kLightGrey},
      {{.line1 = "*** NO MATRIX ***",
        .line2 = "ROWS=0,COLS=0",
        .line3 = kPressAnyKey,
        .end = NoticeEnd::ClearBox,
        .framed = true,
        .colour = kYellow},
       {"*** NO MATRIX ***", "ROWS=0,COLS=0  2", std::string(kPressAnyKey)},
       false,
       kYellow},
  };
  for (const Case& c : cases) {
    SessionFixture g;
    Session& t = g.session;
    DrawBox(t, kStatusBox);
    SetColor(t, kLightGrey, kBlack);
    // Sixteen characters, so that a shorter notice line shows it is not padded: the 13 of
    // ROWS=0,COLS=0 leave the old two blanks and the 2 standing.
    WriteStatusLine(t, 2, "EARLIER  TEXT  2");
    // No key is queued yet, so the wait throws and leaves the screen as it is while the notice is
    // up. The second call below has a key and runs to its end.
    EXPECT_THROW(ShowStatusNotice(t, c.notice), ScriptEnded);
    for (int line = 1; line <= 3; ++line)
      EXPECT_EQ(g.Text(2 + line, 62, 61 + static_cast<int>(c.shown[line - 1].size())),
                c.shown[line - 1])
          << c.notice.line1 << " line " << line;
    EXPECT_EQ(t.screen.At(3, 62).fg, c.colour) << c.notice.line1;
    EXPECT_EQ(g.terminal.beeps(), 1);
    g.terminal.Type("x");
    ShowStatusNotice(t, c.notice);
    // Two calls but one read: the wait that found no key is not counted.
    EXPECT_EQ(g.terminal.reads(), 1);
    for (int r = 3; r <= 5; ++r) EXPECT_EQ(g.Text(r, 62, 78), blank) << c.notice.line1;
    EXPECT_EQ(g.Text(2, 60, 79), c.frame_kept ? frame_top : std::string(20, ' ')) << c.notice.line1;
  }
}

}  // namespace
}  // namespace qt77::test
