// The wiring test's full-screen page: the matrix and the discrete inputs as
// cells that light up as their presses arrive, the counts in the status
// box, the last arrival spelled out. The presses come from the serial port
// (RS-232 codes) or from the terminal (PC keycodes the encoder types).
#pragma once

#include <string>

#include "tui/session.h"
#include "wiring/press_matcher.h"
#include "wiring/test_controls.h"

namespace qt77 {

// Runs the page until its end key; `port` is opened on the session's serial
// port in RS-232 mode. A termination request leaves it as an exception.
TestOutcome RunTestPage(Session& s, PressMatcher& matcher, const std::string& port);

}  // namespace qt77
