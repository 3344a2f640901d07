// The 25x80 colour text screen every command draws on: cells of code page 437
// characters with a CGA colour pair, a cursor and the current colour. Nothing
// here knows about terminals; the platform presents it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qt77 {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t fg = 7;
  uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  TextScreen() { Clear(); }

  // Colour changes also set the border to blue.
  void SetColor(int fg, int bg);
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }
  int Border() const { return border_; }

  // Rows 1..25 and columns 1..80.
  void Locate(int row, int column);
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  void ShowCursor(bool shown) { cursor_shown_ = shown; }
  bool CursorShown() const { return cursor_shown_; }

  // Stores each byte at the cursor in the current colour and moves right,
  // wrapping to the next row; writing past row 25, column 80 is dropped.
  void Write(std::string_view cp437);
  void WriteChar(uint8_t ch);
  void Clear();  // every cell blank in the current colour, cursor home

  const Cell& At(int row, int column) const;
  uint8_t CharAt(int row, int column) const { return At(row, column).ch; }
  // Row r as a string of its raw bytes (80 characters).
  std::string Row(int row) const;
  // Columns first..last of a row.
  std::string Text(int row, int first, int last) const;

 private:
  std::array<Cell, kScreenRows * kScreenColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  bool cursor_shown_ = false;
  int fg_ = 7;
  int bg_ = 0;
  int border_ = 0;
};

}  // namespace qt77
