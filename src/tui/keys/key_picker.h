// The key picker: the picture of the 101-key keyboard on rows 1..13, a yellow
// highlight moved with the arrow keys, Enter takes the key.
#pragma once

#include <string_view>

#include "tui/session.h"

namespace qt77 {

// Screen row r (1..13) of the keyboard picture, 77 characters: the block row
// on odd rows, the key row of picture row r / 2 on even ones; empty for any
// other row.
std::string_view KeyboardPictureRow(int screen_row);

void DrawKeyboardPicture(Session& s);
void ClearKeyboardPicture(Session& s);
void HighlightKey(Session& s, int colour);
// What the picker ended with: Enter takes the highlighted key, Esc leaves
// it (its number is given either way).
struct KeyChoice {
  bool taken = false;
  int key_number = 0;
};
KeyChoice PickKey(Session& s);
// The number of the key at the picker's remembered place.
int HighlightedKey(const Session& s);

}  // namespace qt77
