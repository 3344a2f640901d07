// Key numbers of the PC keyboard, the key position table of the keyboard
// picture, and the two-line cell labels of codes. Constant data and pure
// functions; nothing is drawn here.
#pragma once

#include <string>

#include "model/key_positions.h"

namespace qt77 {

// Two lines of exactly five characters each.
struct LabelLines {
  std::string top;
  std::string bottom;
};

// The label of a code in PC keycode mode: a key, a macro, or not used.
LabelLines KeyLabel(int code);
// The label of a code in RS-232 mode: decimal over hexadecimal, or not used.
LabelLines CodeLabel(int code);

// The number of keys on a picture row (1..6); 0 for any other row.
int PictureRowLength(int picture_row);
// The key at a picture row and position; values outside the picture are
// brought to its nearest edge.
const KeyPosition& KeyAt(int picture_row, int position);
// The key with a key number, or nullptr for a number that names no key.
const KeyPosition* FindKey(int key_number);

}  // namespace qt77
