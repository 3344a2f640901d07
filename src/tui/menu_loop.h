// Start-up and the main menu loop: one key at a time, each command run to
// completion, re-entry at the point the command returns.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "storage/kept_image.h"
#include "tui/history.h"
#include "tui/session.h"

namespace qt77 {

// What the menu loop keeps from one command to the next: the notice line's
// text the last command left (empty: the selected port's device file), what
// Q did with the unsaved work once it has tried to keep it, and the changes
// Ctrl-Z undoes and Ctrl-Y redoes.
struct MenuState {
  std::string notice;
  std::optional<KeptImage> kept_at_quit;
  History history;
};

void StartUp(Session& s);
// Takes the configuration of the file the command line named (`path`; its
// `image`, read from it) as the working configuration, kept, and as the
// first change undo takes back; Ctrl-S saves to it. The notice line names
// the file, or says how it was taken (`note`). False when the image is
// refused: the start-up configuration stays, and the notice line says why.
bool OpenStartFile(Session& s, MenuState& menu, const std::string& path, const ImageBytes& image,
                   const std::string& note);
// Runs from MenuFullRedraw until the exit command; leaves the screen cleared.
void RunMainMenu(Session& s, MenuState& menu);
// The command a menu key names, run; Exit for Q; MenuKeyWait after a beep.
// A command's notice replaces the menu's; a beep leaves it. A command's
// change to the configuration goes into the history; R and U that replace
// unsaved work keep it first, as Q does.
MenuEntry Dispatch(Session& s, MenuState& menu, std::string_view key);

}  // namespace qt77
