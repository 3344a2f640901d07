// The configuration editor: matrix size and pin assignment, in place in the configuration table.
#pragma once

#include "shell/session.h"

namespace qt77 {

MenuEntry EditConfiguration(Session& s);

}  // namespace qt77
