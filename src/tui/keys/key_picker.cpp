// The keyboard picture, its highlight and the picking loop.
#include "tui/keys/key_picker.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "model/key_labels.h"
#include "tui/screen.h"

namespace qt77 {

namespace {
// Builds the keyboard picture at compile time from the key position table and lets the user walk a
// highlight over it. PickKey draws the picture, then highlights a key, waits, takes the highlight
// off and moves, until Enter or Esc. The place is kept in the session as PickerRow and
// PickerPosition, so the next pick starts where the last one ended. That place must be clamped
// before a key is looked up by it.
constexpr char kFullBlock = static_cast<char>(219);

using PictureLine = std::array<char, kPictureWidth>;

// `column` counts from 1. The length is not checked here, but the picture is a compile-time
// constant, so a legend running past the line stops the build.
constexpr void Put(PictureLine& line, int column, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) line[static_cast<size_t>(column - 1) + i] = text[i];
}

constexpr void Blank(PictureLine& line, std::initializer_list<int> columns) {
  for (int column : columns) line[static_cast<size_t>(column - 1)] = ' ';
}

// The key row of a picture row: the legends over full blocks, then the few
// places where the picture differs from the legends.
constexpr PictureLine BuildKeyRow(int picture_row) {
  // The line starts as solid blocks and the legends are cut into it. The special cases must come
  // after the legends, which would otherwise overwrite them.
  PictureLine line{};
  line.fill(kFullBlock);
  for (const KeyPosition& key : kKeyPositions) {
    if (key.picture_row == picture_row) Put(line, key.legend_column, key.legend);
  }
  if (picture_row == 4) Put(line, 3, "Cap");
  if (picture_row == 5) {
    Put(line, 39, "R ShF");
    Blank(line, {53, 55});
  }
  if (picture_row == 6) Blank(line, {19, 20, 26, 27, 49, 51, 53, 55, 57, 59, 64, 67, 68});
  return line;
}

// Line 0 is the block row; line r the key row of picture row r.
constexpr std::array<PictureLine, kPictureRows + 1> BuildPicture() {
  std::array<PictureLine, kPictureRows + 1> picture{};
  picture[0].fill(kFullBlock);
  for (int r = 1; r <= kPictureRows; ++r) picture[static_cast<size_t>(r)] = BuildKeyRow(r);
  return picture;
}

constexpr std::array<PictureLine, kPictureRows + 1> kPicture = BuildPicture();

constexpr std::string_view kPrompt =
    "     Use the arrow keys to select key, then press <Enter>            ";
static_assert(kPrompt.size() == 69, "the prompt covers columns 7 to 75");

// Brings the remembered place back into the picture after a move.
void ClampPosition(Session& s) {
  // The row goes first, because the limit of the position depends on it.
  s.PickerRow = std::clamp(s.PickerRow, 1, kPictureRows);
  s.PickerPosition = std::clamp(s.PickerPosition, 1, PictureRowLength(s.PickerRow));
}

// Up and Down keep the position number, not the screen column, so the highlight can shift
// sideways; on a shorter row it lands on the last key. Right at the end of a row steps one too far
// and is clamped back, so it does not wrap.
void MoveHighlight(Session& s, char scan) {
  if (scan == kScanDown && s.PickerRow < kPictureRows) ++s.PickerRow;
  if (scan == kScanUp && s.PickerRow > 1) --s.PickerRow;
  if (scan == kScanRight) ++s.PickerPosition;
  if (scan == kScanLeft) --s.PickerPosition;
  ClampPosition(s);
}
}  // namespace

std::string_view KeyboardPictureRow(int screen_row) {
  if (screen_row < 1 || screen_row > 2 * kPictureRows + 1) return {};
  const PictureLine& line = kPicture[static_cast<size_t>(screen_row % 2 == 0 ? screen_row / 2 : 0)];
  return {line.data(), line.size()};
}

void DrawKeyboardPicture(Session& s, PickerMode mode) {
  SetColor(s, kLightGrey, kBlack);
  for (int row = 1; row <= 2 * kPictureRows + 1; ++row) WriteAt(s, row, 1, KeyboardPictureRow(row));
  SetColor(s, kWhite, kBlack);
  if (mode == PickerMode::Alone) WriteAt(s, 24, 7, kPrompt);
}

void ClearKeyboardPicture(Session& s) {
  SetColor(s, kLightGrey, kBlack);
  const std::string blanks(kScreenColumns, ' ');
  for (int row = 1; row <= 2 * kPictureRows + 1; ++row) WriteAt(s, row, 1, blanks);
}

// Rewrites just the legend at the remembered place, so the same call with light grey takes the
// highlight off again.
void HighlightKey(Session& s, int colour) {
  const KeyPosition& key = KeyAt(s.PickerRow, s.PickerPosition);
  SetColor(s, colour, kBlack);
  Locate(s, 2 * s.PickerRow, key.legend_column);
  s.screen.ShowCursor(false);
  Write(s, key.legend);
}

int HighlightedKey(const Session& s) { return KeyAt(s.PickerRow, s.PickerPosition).key_number; }

KeyChoice PickKey(Session& s, PickerMode mode) {
  SetColor(s, kLightGrey, kBlack);
  // The remembered place may not be a valid one yet, and HighlightKey looks it up unchecked.
  ClampPosition(s);
  DrawKeyboardPicture(s, mode);
  char ch = 0;
  while (ch != kEnter && ch != kEsc) {
    HighlightKey(s, kYellow);
    const std::string key = WaitKey(s);
    // Must come before the move: afterwards the remembered place is another key, and the old one
    // would stay yellow.
    HighlightKey(s, kLightGrey);
    if (IsExtendedKey(key)) MoveHighlight(s, ScanCode(key));
    ch = KeyChar(key);
  }
  if (mode == PickerMode::Alone) ClearKeyboardPicture(s);
  return {ch == kEnter, HighlightedKey(s)};
}

}  // namespace qt77
