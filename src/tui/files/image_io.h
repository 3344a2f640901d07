// The image encoder and decoder as the transfers and file commands run them:
// the codec of model/image.h with its status box texts around it.
#pragma once

#include "tui/session.h"

namespace qt77 {

// Rebuilds the working image's code and macro areas, with the collecting
// notice. Returns true when macro steps or whole macros did not fit the macro
// area and were left out of the image.
bool EncodeImage(Session& s);
// " MACRO AREA FULL " and " (PRESS ANY KEY) " in the status box, a key, the
// lines blanked: a save or download whose encoding dropped macros says so
// before it ends.
void ShowMacroAreaFull(Session& s);
// Takes the received image over into the model (true; the configuration
// then counts as kept), or shows the data error and changes nothing (false).
bool DecodeImage(Session& s);

}  // namespace qt77
