// Not built yet: the menu beeps at this command.
#include "files/config_file.h"

#include "shell/screen.h"

namespace qt77 {

MenuEntry SaveConfigFile(Session& s) {
  Beep(s);
  return MenuEntry::MenuKeyWait;
}

MenuEntry LoadConfigFile(Session& s) {
  Beep(s);
  return MenuEntry::MenuKeyWait;
}

}  // namespace qt77
