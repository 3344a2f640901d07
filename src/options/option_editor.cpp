// Not built yet: the menu beeps at this command.
#include "options/option_editor.h"

#include "shell/screen.h"

namespace qt77 {

MenuEntry EditOptions(Session& s) {
  Beep(s);
  return MenuEntry::MenuKeyWait;
}

}  // namespace qt77
