// The key picker: the keyboard picture, the highlight's moves and the ends of
// the picking loop.
#include "tui/keys/key_picker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/published_screens.h"
#include "support/session_fixture.h"
#include "tui/screen.h"

namespace qt77 {
namespace {

using test::kDown;
using test::kEnterKey;
using test::kEscKey;
using test::kLeft;
using test::kRight;
using test::kUp;
using test::ScriptEnded;

// These tests press scripted keys in the key picker and check which key number it returns, where
// the highlight ends and what is left on the screen. The highlight's row and position live in the
// session, so they can be set before a pick and carry over to the next one. A pick ends with Enter
// or Esc; when the keys run out first, the terminal throws ScriptEnded and the screen stays as it
// was in mid-pick, with the highlight visible. The picker runs either alone, clearing its picture
// at the end, or over the macro editor, where the picture stays.
constexpr char kPrompt[] = "     Use the arrow keys to select key, then press <Enter>            ";

// A session with helpers to run the picker.
struct Picker : test::SessionFixture {
  // Runs PickKey until the script ends (the highlight then shows in yellow).
  void PickUntilScriptEnds() {
    // PickKey returns only on Enter or Esc, so without one of them the script must run out. A
    // normal return means the picker ended too early and fails the test.
    try {
      PickKey(session, mode);
      FAIL() << "the picker ended";
    } catch (const ScriptEnded&) {
    }
  }
  // The keys have to include Enter or Esc; otherwise ScriptEnded leaves this function and the test
  // fails.
  KeyChoice Pick(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) terminal.Press(key);
    return PickKey(session, mode);
  }
  // How the picker runs: on its own, or over the macro editor's picture.
  PickerMode mode = PickerMode::Alone;
  // Both numbers count from 1. PickKey starts from these fields and leaves its last place in them.
  void Place(int row, int position) {
    session.PickerRow = row;
    session.PickerPosition = position;
  }
  // True only if all cells from first to last are yellow, so a false result means that at least
  // one of them is not.
  bool Yellow(int row, int first, int last) const {
    for (int c = first; c <= last; ++c) {
      if (session.screen.At(row, c).fg != kYellow) return false;
    }
    return true;
  }
};

// Each test is itself a Picker with its own session; a test that needs a further fresh one creates
// a local Picker.
struct KeyPicker : ::testing::Test, Picker {};

TEST_F(KeyPicker, DrawsThePublishedPictureInGreyWithThePrompt) {
  PickUntilScriptEnds();
  const std::vector<std::string> picture = test::PublishedKeyboardPicture();
  for (int r = 1; r <= 13; ++r) {
    // The conversion gives one byte per screen cell, so the 77 bytes can be compared directly with
    // columns 1 to 77.
    const std::string expected = test::Utf8ToCp437(picture[static_cast<size_t>(r - 1)]);
    ASSERT_EQ(expected.size(), 77u) << "row " << r;
    EXPECT_EQ(Text(r, 1, 77), expected) << "row " << r;
    EXPECT_EQ(KeyboardPictureRow(r), expected) << "row " << r;
  }
  EXPECT_EQ(session.screen.CharAt(2, 3), 'E');
  for (int r = 1; r <= 13; ++r) {
    for (int c = 1; c <= 77; ++c) {
      if (r == 2 && c >= 3 && c <= 5) continue;  // the highlighted Esc
      ASSERT_EQ(session.screen.At(r, c).fg, kLightGrey) << r << "," << c;
      ASSERT_EQ(session.screen.At(r, c).bg, kBlack) << r << "," << c;
    }
  }
  EXPECT_EQ(Text(24, 7, 75), kPrompt);
  EXPECT_EQ(session.screen.At(24, 7).fg, kWhite);
  EXPECT_EQ(Text(24, 1, 6), "      ") << "the prompt starts at column 7";
}

TEST_F(KeyPicker, FirstCallHighlightsEscAndEnterGivesItsNumber) {
  PickUntilScriptEnds();
  EXPECT_TRUE(Yellow(2, 3, 5));
  EXPECT_FALSE(session.screen.CursorShown());
  EXPECT_EQ(HighlightedKey(session), 110);

  // The first pick was cut off by the end of its script, so the Enter case starts in a new session
  // with the highlight back on Esc.
  Picker fresh;
  const KeyChoice picked = fresh.Pick({kEnterKey});
  EXPECT_TRUE(picked.taken);
  EXPECT_EQ(picked.key_number, 110);
  for (int r = 1; r <= 13; ++r) EXPECT_EQ(fresh.Row(r), std::string(80, ' ')) << "row " << r;
  EXPECT_EQ(fresh.Text(24, 7, 75), kPrompt) << "the prompt is left to the caller";
  EXPECT_FALSE(fresh.session.screen.CursorShown());
  EXPECT_EQ(fresh.session.screen.Foreground(), kLightGrey);
}

struct MoveCase {
  int row, position;
  std::vector<std::string> keys;
  int end_row, end_position, key_number;
};

// Rows differ in length, so a move up or down cuts the position to the new row's last: from row 2,
// position 22, Down gives position 19, and Up then stays at 19. The special keys in the last case
// start with a zero byte, so their length of 2 must be given or the strings would be empty.
TEST_F(KeyPicker, MovesByPositionWithoutWrapping) {
  const std::vector<MoveCase> cases = {
      {2, 22, {kDown}, 3, 19, 101},                // keypad - to keypad 9
      {3, 14, {kDown}, 4, 14, 92},                 // Del to keypad 4
      {4, 13, {kDown}, 5, 13, 83},                 // Enter to the up arrow
      {1, 16, {kDown}, 2, 16, 75},                 // Pau to INS
      {1, 16, {kDown, kDown, kDown}, 4, 16, 102},  // then PgD, then keypad 6
      {1, 1, {kLeft}, 1, 1, 110},                  // no wrap at any edge
      {1, 16, {kRight}, 1, 16, 126},
      {1, 5, {kUp}, 1, 5, 115},
      {6, 11, {kDown, kRight}, 6, 11, 108},
      {2, 22, {kDown, kUp}, 2, 19, 90},  // the cut position is kept
      {6, 3, {kUp, kUp, kRight}, 4, 4, 33},
      {3, 5, {std::string("\0;", 2), std::string("\0S", 2)}, 3, 5, 20},  // F1, Del
  };
  for (const MoveCase& c : cases) {
    Picker f;
    f.Place(c.row, c.position);
    std::vector<std::string> keys = c.keys;
    // Enter is added to each case, so the table lists only the moves and the returned number tells
    // which key was highlighted.
    keys.push_back(kEnterKey);
    const KeyChoice picked = f.Pick(keys);
    EXPECT_EQ(f.session.PickerRow, c.end_row) << c.row << "," << c.position;
    EXPECT_EQ(f.session.PickerPosition, c.end_position) << c.row << "," << c.position;
    EXPECT_EQ(picked.key_number, c.key_number) << c.row << "," << c.position;
  }
}

TEST_F(KeyPicker, LettersAndDigitsAreIgnoredSilently) {
  terminal.Type("a1Q ");
  terminal.Press(kRight);
  PickUntilScriptEnds();
  // Four characters and the Right arrow make five reads; the ignored keys neither end the loop nor
  // move the highlight, which goes from position 1 to 2.
  EXPECT_EQ(terminal.reads(), 5) << "the picker kept reading";
  EXPECT_EQ(session.PickerPosition, 2);
  EXPECT_TRUE(Yellow(2, 8, 10)) << "F1 is highlighted";
  EXPECT_FALSE(Yellow(2, 3, 5)) << "Esc went back to grey";
  EXPECT_EQ(terminal.beeps(), 0);
}

TEST_F(KeyPicker, EscGivesTheHighlightedKeyAndThePlaceIsKept) {
  // From row 1, position 1, the moves lead to position 3 and then down to row 2. Esc still reports
  // the key there, with taken false.
  const KeyChoice left = Pick({kRight, kRight, kDown, kEscKey});
  EXPECT_FALSE(left.taken);
  EXPECT_EQ(left.key_number, 3);  // @2, row 2 position 3
  for (int r = 1; r <= 13; ++r) EXPECT_EQ(Row(r), std::string(80, ' ')) << "row " << r;

  EXPECT_EQ(Pick({kEnterKey}).key_number, 3) << "the next call starts where the last ended";
}

TEST_F(KeyPicker, KeptPictureHasNoPromptAndStays) {
  mode = PickerMode::OverMacroEditor;
  // Down goes from Esc to the first key of row 2, whose cells are on screen row 4, columns 3 and
  // 4.
  EXPECT_EQ(Pick({kDown, kEnterKey}).key_number, 1);
  for (int r = 1; r <= 13; ++r) {
    EXPECT_EQ(Text(r, 1, 77), KeyboardPictureRow(r)) << "row " << r;
  }
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_FALSE(Yellow(4, 3, 4)) << "the taken key is back to grey";
  EXPECT_FALSE(session.screen.CursorShown());
}

TEST_F(KeyPicker, VisitedCapsLockAndRightShiftShowTheirLegends) {
  mode = PickerMode::OverMacroEditor;
  Place(4, 1);
  // Down reaches row 5, position 1, and eleven moves to the right end at position 12. The
  // highlight leaves Caps Lock at once, yet its changed legend stays in the kept picture.
  const KeyChoice picked = Pick({kDown, kRight, kRight, kRight, kRight, kRight, kRight, kRight,
                                 kRight, kRight, kRight, kRight, kEnterKey});
  EXPECT_EQ(picked.key_number, 57);
  EXPECT_EQ(Text(8, 3, 5), "CAP");
  EXPECT_EQ(Text(10, 39, 43), "R Shf");
  // Starting from Esc keeps the highlight off both keys, so the second pick shows their legends as
  // freshly drawn.
  Place(1, 1);
  Pick({kEscKey});
  EXPECT_EQ(Text(8, 3, 5), "Cap") << "a new picture has the picture's own text";
  EXPECT_EQ(Text(10, 39, 43), "R ShF");
}

TEST_F(KeyPicker, ClearKeyboardPictureBlanksRowsOneToThirteenOnly) {
  // Row 14 lies just below the picture, so text there shows whether the clearing goes one row too
  // far.
  session.screen.Locate(14, 1);
  session.screen.Write("keep");
  DrawKeyboardPicture(session, PickerMode::Alone);
  ClearKeyboardPicture(session);
  for (int r = 1; r <= 13; ++r) EXPECT_EQ(Row(r), std::string(80, ' ')) << "row " << r;
  EXPECT_EQ(Text(14, 1, 4), "keep");
  EXPECT_EQ(Text(24, 7, 75), kPrompt);
  EXPECT_EQ(session.screen.Foreground(), kLightGrey);
}

}  // namespace
}  // namespace qt77
