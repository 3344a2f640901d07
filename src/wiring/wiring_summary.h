// The wiring test's words: the line of one arrival, and the summary at the
// end as text and as JSON, with the verdict a bench script reads from the
// exit status.
#pragma once

#include <string>

#include "wiring/press_matcher.h"

namespace qt77 {

// "ROW 02 x COL 01 (pins C, F): 8", "INP 05 (pin E): 0x41 released",
// "8: ROW 00 x COL 00 (pins A, C) or INP 03 (pin G), cannot tell which",
// "Q: unexpected, not sent by this configuration", "0x51 released:
// unexpected, ...".
std::string ArrivalLine(const PressMatcher& matcher, const Arrival& arrival);
// "14 of 16 crossings and 3 of 8 inputs seen; not seen: ROW 03 x COL 03,
// INP 05; unexpected: Q (3 times)" (a code's release counted with its
// press); positions a terminal cannot show and positions told apart by
// nothing are named after that.
std::string SummaryText(const PressMatcher& matcher);
// The same as one JSON object on one line.
std::string SummaryJson(const PressMatcher& matcher);
// True when every position that can be tested here was seen.
bool AllSeen(const PressMatcher& matcher);
// True when every such position was seen and nothing unexpected came: an
// unexpected code is a wiring fault (a short, or a wire on the wrong pin).
bool Passed(const PressMatcher& matcher);

}  // namespace qt77
