// What both faces of the wiring test share besides the reckoning: the keys
// that end the test and clear its marks, the pause after which a sequence
// that may still grow is taken as it stands, and how the full-screen face
// is handed to the command line.
#pragma once

#include <functional>
#include <string>

#include "wiring/press_matcher.h"

namespace qt77 {

// A keystroke that arrives no later than this after the one before belongs
// to the same macro or release; a longer pause ends the sequence.
inline constexpr int kSequencePauseMs = 500;
// RS-232 codes taken from the line between two looks at the keys: a line
// that floods (a network port's server, say) cannot keep q, Esc or Ctrl-C
// from being seen; the rest waits for the next turn.
inline constexpr int kCodesPerTurn = 64;

enum class TestControl { None, End, Clear };

// True when the keys to end and clear are F10 and F9: in PC keycode mode,
// when the configuration itself sends q, r or Esc.
bool UsesFunctionKeyControls(const PressMatcher& matcher);
// Whether `keystroke` (from the user's keyboard) ends the test or clears the
// marks: q or Esc and r, or F10 and F9.
TestControl ControlOf(const PressMatcher& matcher, const std::string& keystroke);
// "q or Esc ends, r clears the marks", or the F10 and F9 form saying why;
// at most 55 characters, the width of the page's header.
std::string ControlsText(const PressMatcher& matcher);

// How the test ended: 0 by its end key or the end of its input, 128 + N by
// signal N. `error` says what went wrong: why it could not start (the port,
// the terminal; `ran` false), or why it ended early (a failed line).
struct TestOutcome {
  int status = 0;
  std::string error;
  bool ran = true;
  std::string reason;  // with `error`: its stable code ("no-device", "device-gone")
};
// Runs the full-screen test page until the user ends it; `port` is the
// serial device the RS-232 codes come from (unused in PC keycode mode).
using TestPage = std::function<TestOutcome(PressMatcher& matcher, const std::string& port)>;

}  // namespace qt77
