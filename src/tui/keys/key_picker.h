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

// How the picker shares the screen: on its own it shows its prompt on row 24
// and clears the picture when it ends; over the macro editor the picture is
// the editor's, which keeps it, and the editor's grid stays on row 24.
enum class PickerMode { Alone, OverMacroEditor };

void DrawKeyboardPicture(Session& s, PickerMode mode);
void ClearKeyboardPicture(Session& s);
void HighlightKey(Session& s, int colour);
// What the picker ended with: Enter takes the highlighted key, Esc leaves
// it (its number is given either way).
struct KeyChoice {
  bool taken = false;
  int key_number = 0;
};
KeyChoice PickKey(Session& s, PickerMode mode);
// The number of the key at the picker's remembered place.
int HighlightedKey(const Session& s);

}  // namespace qt77
