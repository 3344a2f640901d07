// Not built yet: the menu beeps at this command.
#include "key_tables/key_tables.h"

#include "shell/screen.h"

namespace qt77 {

MenuEntry EditMatrixTable(Session& s) {
  Beep(s);
  return MenuEntry::MenuKeyWait;
}

MenuEntry EditInputTable(Session& s) {
  Beep(s);
  return MenuEntry::MenuKeyWait;
}

}  // namespace qt77
