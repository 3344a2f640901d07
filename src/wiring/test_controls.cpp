// The wiring test's control keys.
#include "wiring/test_controls.h"

namespace qt77 {

namespace {
// A zero character and the scan code, 67 and 68, as TypedKeystroke gives for F9 and F10. The brace
// form keeps the leading zero, at which a plain literal would end.
const std::string kF9{'\0', 'C'}, kF10{'\0', 'D'};
}

bool UsesFunctionKeyControls(const PressMatcher& matcher) {
  if (matcher.rs232()) return false;
  for (const char* key : {"q", "Q", "\x1b", "r", "R"}) {
    if (matcher.Sends(key)) return true;
  }
  return false;
}

TestControl ControlOf(const PressMatcher& matcher, const std::string& keystroke) {
  // In this mode q, r and Esc fall through to None, so a press on the panel cannot end the test or
  // wipe its marks.
  if (UsesFunctionKeyControls(matcher)) {
    if (keystroke == kF10) return TestControl::End;
    return keystroke == kF9 ? TestControl::Clear : TestControl::None;
  }
  if (keystroke == "q" || keystroke == "Q" || keystroke == "\x1b") return TestControl::End;
  return keystroke == "r" || keystroke == "R" ? TestControl::Clear : TestControl::None;
}

std::string ControlsText(const PressMatcher& matcher) {
  if (UsesFunctionKeyControls(matcher))
    return "F10 ends, F9 clears: the panel itself sends q, r or Esc";
  return "q or Esc ends, r clears the marks";
}

}  // namespace qt77
