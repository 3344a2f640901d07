// Not built yet: the menu beeps at this command.
#include "config_editor/config_editor.h"

#include "shell/screen.h"

namespace qt77 {

MenuEntry EditConfiguration(Session& s) {
  Beep(s);
  return MenuEntry::MenuKeyWait;
}

}  // namespace qt77
