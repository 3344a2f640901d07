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
// Results: LastKey is Enter or Esc; PickedKey the highlighted key's number.
void PickKey(Session& s);

}  // namespace qt77
