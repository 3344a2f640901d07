// Placeholder until the macro editor lands.
#include "keys/macro_editor.h"

namespace qt77 {

void EditMacro(Session& s, int) { s.keep_picture = true; }

}  // namespace qt77
