// Write semantics of the text screen.
#include "screen/text_screen.h"

namespace qt77 {

namespace {
// Row-major from 1-based positions: row 25, column 80 gives 24 * 80 + 79 = 1999, the last cell.
// The caller checks the range first.
int Index(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }
}  // namespace

void TextScreen::SetColor(int fg, int bg) {
  fg_ = fg & 15;
  bg_ = bg & 7;
  border_ = 1;
}

void TextScreen::Locate(int row, int column) {
  row_ = row;
  column_ = column;
}

void TextScreen::WriteChar(uint8_t ch) {
  if (row_ >= 1 && row_ <= kScreenRows && column_ >= 1 && column_ <= kScreenColumns) {
    cells_[Index(row_, column_)] = Cell{ch, static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
  }
  // The cursor moves even when nothing was stored; after row 25, column 80 it stands at row 26,
  // where writes are dropped until Locate or Clear.
  if (++column_ > kScreenColumns) {
    column_ = 1;
    ++row_;
  }
}

void TextScreen::Write(std::string_view cp437) {
  for (char c : cp437) WriteChar(static_cast<uint8_t>(c));
}

void TextScreen::Clear() {
  cells_.fill(Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)});
  row_ = 1;
  column_ = 1;
}

const Cell& TextScreen::At(int row, int column) const {
  // Static, so the reference returned for a position off the screen stays valid; it reads as a
  // blank.
  static const Cell kOutside{};
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return kOutside;
  return cells_[Index(row, column)];
}

std::string TextScreen::Row(int row) const { return Text(row, 1, kScreenColumns); }

std::string TextScreen::Text(int row, int first, int last) const {
  std::string out;
  for (int c = first; c <= last; ++c) out.push_back(static_cast<char>(CharAt(row, c)));
  return out;
}

}  // namespace qt77
