// The option parameter editor and its help panels.
#pragma once

#include "shell/session.h"

namespace qt77 {

MenuEntry EditOptions(Session& s);

}  // namespace qt77
