// Saving the configuration to a 512-byte file and loading it from one.
#pragma once

#include "shell/session.h"

namespace qt77 {

MenuEntry SaveConfigFile(Session& s);
MenuEntry LoadConfigFile(Session& s);

}  // namespace qt77
