// The status box at the top right (rows 2..6, columns 60..79): its three
// message lines, the data error, the collecting notice and the progress text.
// Line k (1..3) of the box is row 2 + k, from column 62.
#pragma once

#include <string>
#include <string_view>

#include "tui/screen.h"
#include "tui/session.h"

namespace qt77 {

// The key prompt on a notice's last line.
inline constexpr std::string_view kPressAnyKey = " (PRESS ANY KEY) ";

void WriteStatusLine(Session& s, int line, std::string_view text);
void ClearStatusLines(Session& s);
void ShowCollectingNotice(Session& s);

// What is left of the status box once a notice has had its key: the three
// lines blanked (the frame stays for the command that goes on), or the whole
// box, frame included, cleared.
enum class NoticeEnd { BlankLines, ClearBox };

// A notice in the status box. An empty line leaves what that line shows.
struct StatusNotice {
  std::string_view line1, line2, line3;
  NoticeEnd end = NoticeEnd::BlankLines;
  // Framed: the status box's frame is drawn first, and the lines come in
  // `colour` on black with the cursor hidden. Otherwise they come in the
  // current colour.
  bool framed = false;
  int colour = kGreen;
};

// Every notice of the menu: a beep, the lines, a key, then the box as
// `notice.end` says.
void ShowStatusNotice(Session& s, const StatusNotice& notice);

// Beep, the three error lines, a key, the lines blanked.
void ShowDataError(Session& s);
// The percentage after image address n (0..511), halves to the even
// neighbour, as a 10-character text: right-aligned in 8 cells, then " %".
std::string ProgressText(int n);
// ProgressText(n) on line 2, shown on the terminal at once.
void ShowProgress(Session& s, int n);

}  // namespace qt77
