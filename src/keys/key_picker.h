// The key picker: the picture of the 101-key keyboard on rows 1..13, a yellow
// highlight moved with the arrow keys, Enter takes the key.
#pragma once

#include "shell/session.h"

namespace qt77 {

void DrawKeyboardPicture(Session& s);
void ClearKeyboardPicture(Session& s);
void HighlightKey(Session& s, int colour);
// Results: last_key is Enter or Esc; picked_key the highlighted key's number.
void PickKey(Session& s);

}  // namespace qt77
