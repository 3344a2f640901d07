// Placeholder until the image codec lands.
#include "shell/image_io.h"

#include "shell/status_box.h"

namespace qt77 {

bool EncodeImage(Session& s) {
  ShowCollectingNotice(s);
  ClearStatusLines(s);
  return false;
}

void ShowMacroAreaFull(Session& s) { ClearStatusLines(s); }

void DecodeImage(Session& s) {
  ShowCollectingNotice(s);
  ClearStatusLines(s);
}

}  // namespace qt77
