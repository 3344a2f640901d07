// The image encoder and decoder with their status box texts: the collecting
// notice while they run, the data error for a refused image, and the notice
// that macros did not fit.
#include "shell/image_io.h"

#include "model/image.h"
#include "shell/screen.h"
#include "shell/status_box.h"

namespace qt77 {

bool EncodeImage(Session& s) {
  ShowCollectingNotice(s);
  const bool dropped = EncodeImage(s.model);
  ClearStatusLines(s);
  return dropped;
}

void ShowMacroAreaFull(Session& s) {
  Beep(s);
  WriteStatusLine(s, 1, " MACRO AREA FULL ");
  WriteStatusLine(s, 3, kPressAnyKey);
  WaitKey(s);
  ClearStatusLines(s);
}

void DecodeImage(Session& s) {
  ShowCollectingNotice(s);
  if (!DecodeImage(s.model)) {
    ShowDataError(s);
    return;
  }
  ClearStatusLines(s);
}

}  // namespace qt77
