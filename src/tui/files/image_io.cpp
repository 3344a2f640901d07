// The image encoder and decoder with their status box texts: the collecting
// notice while they run, the data error for a refused image, and the notice
// that macros did not fit.
#include "tui/files/image_io.h"

#include "model/image.h"
#include "tui/screen.h"
#include "tui/status_box.h"

namespace qt77 {

bool EncodeImage(Session& s) {
  ShowCollectingNotice(s);
  const bool dropped = EncodeImage(s.model);
  ClearStatusLines(s);
  return dropped;
}

void ShowMacroAreaFull(Session& s) { ShowStatusNotice(s, {" MACRO AREA FULL ", "", kPressAnyKey}); }

bool DecodeImage(Session& s) {
  ShowCollectingNotice(s);
  if (!DecodeImage(s.model)) {
    ShowDataError(s);
    return false;
  }
  ClearStatusLines(s);
  MarkConfigurationKept(s);
  return true;
}

}  // namespace qt77
