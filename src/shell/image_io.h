// The image encoder and decoder as the transfers and file commands run them:
// the codec of model/image.h with its status box texts around it.
#pragma once

#include "shell/session.h"

namespace qt77 {

// Rebuilds the working image's code and macro areas, with the collecting
// notice; tells when macros had to be dropped.
void EncodeImage(Session& s);
// Takes the received image over into the model, or shows the data error and
// changes nothing.
void DecodeImage(Session& s);

}  // namespace qt77
