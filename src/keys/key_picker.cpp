// Placeholder until the key picker lands.
#include "keys/key_picker.h"

#include "shell/screen.h"

namespace qt77 {

void DrawKeyboardPicture(Session&) {}
void ClearKeyboardPicture(Session&) {}
void HighlightKey(Session&, int) {}
void PickKey(Session& s) {
  s.picked_key = 0;
  s.last_key = std::string(1, kEsc);
}

}  // namespace qt77
