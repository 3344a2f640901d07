// The full-screen editors of the matrix crossings' and discrete inputs' codes.
#pragma once

#include "shell/session.h"

namespace qt77 {

MenuEntry EditMatrixTable(Session& s);
MenuEntry EditInputTable(Session& s);

}  // namespace qt77
