// The macro editor: the make and break lists of one key position, 16 steps
// each, edited over the keyboard picture.
#pragma once

#include "shell/session.h"

namespace qt77 {

// Edits the macro of position index p until Esc. Sets keep_picture.
void EditMacro(Session& s, int position);

}  // namespace qt77
