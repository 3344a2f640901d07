// Not built yet: the menu beeps at this command.
#include "link/transfer.h"

#include "shell/screen.h"

namespace qt77 {

MenuEntry UploadConfig(Session& s) {
  Beep(s);
  return MenuEntry::MenuKeyWait;
}

MenuEntry DownloadConfig(Session& s) {
  Beep(s);
  return MenuEntry::MenuKeyWait;
}

}  // namespace qt77
