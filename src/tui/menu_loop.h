// Start-up and the main menu loop: one key at a time, each command run to
// completion, re-entry at the point the command returns.
#pragma once

#include <string_view>

#include "tui/session.h"

namespace qt77 {

void StartUp(Session& s);
// Runs from MenuFullRedraw until the exit command; leaves the screen cleared.
void RunMainMenu(Session& s);
// The command a menu key names, run; Exit for Q; MenuKeyWait after a beep.
MenuEntry Dispatch(Session& s, std::string_view key);

}  // namespace qt77
