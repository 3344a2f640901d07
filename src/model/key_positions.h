// The key position table: every key of the 101-key keyboard with its place on
// the keyboard picture (picture row, position, legend column), its key number,
// the legend the picture shows and the two label lines of its cells.
#pragma once

#include <array>
#include <string_view>

namespace qt77 {

// A compile-time table whose records serve two displays: a legend at a column of the keyboard
// picture, and a pair of label lines for a cell. Entries are grouped by picture row and run left
// to right within it, so a key's place also gives its index: FirstKeyOfRow adds up the rows above,
// and position - 1 completes the sum. Enter, at row 4 position 13, is entry 57 + 12 = 69. Row
// lengths, positions and entry order must therefore change together. Finding a key by its number
// takes a search.
struct KeyPosition {
  // Counts from 1, so this row's length is kPictureRowLengths[picture_row - 1].
  int picture_row;    // 1..6
  // Restarts at 1 on each row and has no gaps, so the last key's position equals the row's length.
  int position;       // 1.. within the picture row, from the left
  // A leading blank counts as the first character: " F1" at column 8 shows its F in column 9. The
  // spacing between keys varies, so the column cannot be worked out from the position.
  int legend_column;  // screen column of the legend's first character
  // Unique in the table but with gaps, and not in table order: on row 2, number 29 stands between
  // 13 and 15. Macro steps are built from it, so the left shift, 44, is 44 when made and 128 + 44
  // = 172 when broken.
  int key_number;     // 1..126
  // One to six characters long, so drawing code has to take the length from the view. The views
  // refer to string literals and stay valid for the whole program.
  std::string_view legend;
  // An unused line is five blanks, not an empty view, which keeps the cell width fixed. "(NUM)"
  // tells a keypad key from its double: keys 8 and 91 both have 7 on the bottom line.
  std::string_view top;     // five characters
  // Does not identify a key by itself: "SHIFT" belongs to both 44 and 57, and the top line tells
  // them apart.
  std::string_view bottom;  // five characters
};

// Also the size of kPictureRowLengths, whose entries must add up to the 101 keys of the table.
inline constexpr int kPictureRows = 6;
// The rightmost legends start at column 73 and end at column 74, inside this width.
inline constexpr int kPictureWidth = 77;
// Number of keys on picture rows 1..6.
inline constexpr std::array<int, kPictureRows> kPictureRowLengths = {16, 22, 19, 17, 16, 11};

// Ordered by picture row and position. The arrow keys' legends and labels
// hold the code page 437 arrows 24 (up), 25 (down), 26 (right), 27 (left).
inline constexpr std::array<KeyPosition, 101> kKeyPositions = {{
    {1, 1, 3, 110, "Esc", "     ", " ESC "},      {1, 2, 8, 112, " F1", "     ", "  F1 "},
    {1, 3, 12, 113, " F2", "     ", "  F2 "},     {1, 4, 16, 114, " F3", "     ", "  F3 "},
    {1, 5, 20, 115, " F4", "     ", "  F4 "},     {1, 6, 25, 116, " F5", "     ", "  F5 "},
    {1, 7, 29, 117, " F6", "     ", "  F6 "},     {1, 8, 33, 118, " F7", "     ", "  F7 "},
    {1, 9, 37, 119, " F8", "     ", "  F8 "},     {1, 10, 42, 120, " F9", "     ", "  F9 "},
    {1, 11, 46, 121, "F10", "     ", "  F10"},    {1, 12, 50, 122, "F11", "     ", "  F11"},
    {1, 13, 54, 123, "F12", "     ", "  F12"},    {1, 14, 59, 124, "PrS", "PRINT", " SCRN"},
    {1, 15, 63, 125, "ScL", "SCROL", " LOCK"},    {1, 16, 67, 126, "Pau", "     ", "PAUSE"},
    {2, 1, 3, 1, "~`", "  ~  ", "  `  "},         {2, 2, 6, 2, "!1", "  !  ", "  1  "},
    {2, 3, 9, 3, "@2", "  @  ", "  2  "},         {2, 4, 12, 4, "#3", "  #  ", "  3  "},
    {2, 5, 15, 5, "$4", "  $  ", "  4  "},        {2, 6, 18, 6, "%5", "  %  ", "  5  "},
    {2, 7, 21, 7, "^6", "  ^  ", "  6  "},        {2, 8, 24, 8, "&7", "  &  ", "  7  "},
    {2, 9, 27, 9, "*8", "  *  ", "  8  "},        {2, 10, 30, 10, "(9", "  (  ", "  9  "},
    {2, 11, 33, 11, ")0", "  )  ", "  0  "},      {2, 12, 36, 12, "_-", "  _  ", "  -  "},
    {2, 13, 39, 13, "+=", "  +  ", "  =  "},      {2, 14, 42, 29, "|\\", "  |  ", "  \\  "},
    {2, 15, 45, 15, "BS", "BACK ", "SPACE"},      {2, 16, 50, 75, "INS", "     ", " INS "},
    {2, 17, 54, 80, "HOM", "     ", " HOME"},     {2, 18, 58, 85, "PgU", " PAGE", "  UP "},
    {2, 19, 63, 90, "NuL", " NUM ", " LOCK"},     {2, 20, 67, 95, " /", "(NUM)", "  /  "},
    {2, 21, 70, 100, " *", "(NUM)", "  *  "},     {2, 22, 73, 105, " -", "(NUM)", "  -  "},
    {3, 1, 3, 16, "TAB", "     ", " TAB "},       {3, 2, 7, 17, " Q", "     ", "  Q  "},
    {3, 3, 10, 18, " W", "     ", "  W  "},       {3, 4, 13, 19, " E", "     ", "  E  "},
    {3, 5, 16, 20, " R", "     ", "  R  "},       {3, 6, 19, 21, " T", "     ", "  T  "},
    {3, 7, 22, 22, " Y", "     ", "  Y  "},       {3, 8, 25, 23, " U", "     ", "  U  "},
    {3, 9, 28, 24, " I", "     ", "  I  "},       {3, 10, 31, 25, " O", "     ", "  O  "},
    {3, 11, 34, 26, " P", "     ", "  P  "},      {3, 12, 37, 27, "{[", "  {  ", "  [  "},
    {3, 13, 40, 28, "}]", "  }  ", "  ]  "},      {3, 14, 50, 76, "Del", "     ", " DEL "},
    {3, 15, 54, 81, "End", "     ", " END "},     {3, 16, 58, 86, "PgD", " PAGE", " DOWN"},
    {3, 17, 64, 91, " 7", "(NUM)", "  7  "},      {3, 18, 67, 96, " 8", "(NUM)", "  8  "},
    {3, 19, 70, 101, " 9", "(NUM)", "  9  "},     {4, 1, 3, 30, "CAP", "CAPS ", "LOCK "},
    {4, 2, 8, 31, " A", "     ", "  A  "},        {4, 3, 11, 32, " S", "     ", "  S  "},
    {4, 4, 14, 33, " D", "     ", "  D  "},       {4, 5, 17, 34, " F", "     ", "  F  "},
    {4, 6, 20, 35, " G", "     ", "  G  "},       {4, 7, 23, 36, " H", "     ", "  H  "},
    {4, 8, 26, 37, " J", "     ", "  J  "},       {4, 9, 29, 38, " K", "     ", "  K  "},
    {4, 10, 32, 39, " L", "     ", "  L  "},      {4, 11, 35, 40, ":;", "  :  ", "  ;  "},
    {4, 12, 38, 41, "\"'", "  \"  ", "  '  "},    {4, 13, 42, 43, "Enter", "     ", "ENTER"},
    {4, 14, 64, 92, " 4", "(NUM)", "  4  "},      {4, 15, 67, 97, " 5", "(NUM)", "  5  "},
    {4, 16, 70, 102, " 6", "(NUM)", "  6  "},     {4, 17, 73, 106, " +", "(NUM)", "  +  "},
    {5, 1, 3, 44, "L Shf", "LEFT ", "SHIFT"},     {5, 2, 9, 46, " Z", "     ", "  Z  "},
    {5, 3, 12, 47, " X", "     ", "  X  "},       {5, 4, 15, 48, " C", "     ", "  C  "},
    {5, 5, 18, 49, " V", "     ", "  V  "},       {5, 6, 21, 50, " B", "     ", "  B  "},
    {5, 7, 24, 51, " N", "     ", "  N  "},       {5, 8, 27, 52, " M", "     ", "  M  "},
    {5, 9, 30, 53, "<,", "  <  ", "  ,  "},       {5, 10, 33, 54, ">.", "  >  ", "  .  "},
    {5, 11, 36, 55, "?/", "  ?  ", "  /  "},      {5, 12, 39, 57, "R Shf", "RIGHT", "SHIFT"},
    {5, 13, 54, 83, "\x18", "     ", "  \x18  "}, {5, 14, 64, 93, " 1", "(NUM)", "  1  "},
    {5, 15, 67, 98, " 2", "(NUM)", "  2  "},      {5, 16, 70, 103, " 3", "(NUM)", "  3  "},
    {6, 1, 3, 58, "L Ctrl", "LEFT ", "CTRL "},    {6, 2, 11, 60, "L Alt", "LEFT ", " ALT "},
    {6, 3, 21, 61, "SPACE", "     ", "SPACE"},    {6, 4, 31, 62, "R Alt", "RIGHT", " ALT "},
    {6, 5, 38, 64, "R Ctrl", "RIGHT", "CTRL "},   {6, 6, 50, 79, "\x1b", "     ", "  \x1b  "},
    {6, 7, 54, 84, "\x19", "     ", "  \x19  "},  {6, 8, 58, 89, "\x1a", "     ", "  \x1a  "},
    {6, 9, 65, 99, " 0", "(NUM)", "  0  "},       {6, 10, 70, 104, " .", "(NUM)", "  .  "},
    {6, 11, 73, 108, "En", "(NUM)", "ENTER"},
}};

// The index in kKeyPositions of the first key of each picture row.
constexpr int FirstKeyOfRow(int picture_row) {
  int index = 0;
  // Row 1 skips the loop and gives 0; row 3 gives 16 + 22 = 38, the TAB key. Row 7 gives 101, one
  // past the last key, and so can serve as the end of row 6. A higher row would read beyond
  // kPictureRowLengths.
  for (int r = 1; r < picture_row; ++r) index += kPictureRowLengths[r - 1];
  return index;
}

}  // namespace qt77
