// Texts of the status box.
#include "tui/status_box.h"

#include "tui/screen.h"

namespace qt77 {

// Puts short messages on the inner lines of the status box, in the current colour unless a framed
// notice sets its own. Notices go through ShowStatusNotice, which waits for a key before clearing;
// progress has no key wait, so ShowProgress refreshes the terminal itself.
void WriteStatusLine(Session& s, int line, std::string_view text) {
  WriteAt(s, kStatusBox.top + line, kStatusBox.left + 2, text);
}

void ClearStatusLines(Session& s) {
  for (int line = 1; line <= 3; ++line) WriteStatusLine(s, line, std::string(17, ' '));
}

void ShowCollectingNotice(Session& s) {
  WriteStatusLine(s, 1, " COLLECTING AND  ");
  WriteStatusLine(s, 2, " SORTING THE KEY ");
  WriteStatusLine(s, 3, " CODE TABLES.... ");
}

void ShowStatusNotice(Session& s, const StatusNotice& notice) {
  if (notice.framed) {
    DrawBox(s, kStatusBox);
    // Must follow DrawBox, which leaves the colour green.
    SetColor(s, notice.colour, kBlack);
    s.screen.ShowCursor(false);
  }
  Beep(s);
  int line = 1;
  for (std::string_view text : {notice.line1, notice.line2, notice.line3}) {
    if (!text.empty()) WriteStatusLine(s, line, text);
    // Counts empty lines too, so line3 keeps its place when line2 is empty.
    ++line;
  }
  WaitKey(s);
  if (notice.end == NoticeEnd::ClearBox) {
    ClearBox(s, kStatusBox);
  } else {
    ClearStatusLines(s);
  }
}

void ShowDataError(Session& s) {
  ShowStatusNotice(s, {" **** ERROR **** ", " DATA INCORRECT! ", kPressAnyKey});
}

std::string ProgressText(int n) {
  // 100 * (n + 1) / 512 rounded half to even, in integers: the remainder of
  // 100 * (n + 1) by 512 against half of 512.
  const int numerator = 100 * (n + 1);
  int percent = numerator / 512;
  const int remainder = numerator % 512;
  // A tie rounds up only from an odd percent: n = 63 gives 12 remainder 256 and stays 12, n = 191
  // gives 37 remainder 256 and becomes 38.
  if (remainder > 256 || (remainder == 256 && percent % 2 == 1)) ++percent;
  return PadLeft(" " + std::to_string(percent), 8) + " %";
}

void ShowProgress(Session& s, int n) {
  WriteStatusLine(s, 2, ProgressText(n));
  Refresh(s);
}

}  // namespace qt77
