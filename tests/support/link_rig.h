// A Session for link and transfer tests: a scripted terminal that records
// what the status box shows at every beep and every key wait, and a fake
// serial port on the session's own fake clock.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/fake_serial.h"
#include "support/session_fixture.h"
#include "tui/menu_loop.h"
#include "tui/session.h"

namespace qt77::test {

// Rows 3..5 of the status box, columns 62..78.
using StatusLines = std::array<std::string, 3>;

inline StatusLines StatusLinesOf(const TextScreen& screen) {
  return {screen.Text(3, 62, 78), screen.Text(4, 62, 78), screen.Text(5, 62, 78)};
}

class RecordingTerminal : public ScriptedTerminal {
 public:
  const TextScreen* screen = nullptr;
  std::vector<StatusLines> at_beeps;
  std::vector<StatusLines> at_keys;

  void Beep() override {
    ScriptedTerminal::Beep();
    if (screen != nullptr) at_beeps.push_back(StatusLinesOf(*screen));
  }
  std::string ReadKey(const TextScreen& s) override {
    at_keys.push_back(StatusLinesOf(s));
    return ScriptedTerminal::ReadKey(s);
  }
};

struct LinkRig {
  LinkRig() {
    StartUp(session);
    terminal.screen = &session.screen;
    session.com1_device = "/dev/com1";
    session.com2_device = "/dev/com2";
  }
  // The status box area, rows 2..6, columns 60..79, as text.
  bool StatusBoxBlank() const {
    for (int r = 2; r <= 6; ++r) {
      if (session.screen.Text(r, 60, 79) != std::string(20, ' ')) return false;
    }
    return true;
  }

  RecordingTerminal terminal;
  FakeClock clock;
  FakeSerialPort port{clock};
  MemoryFileStore files;
  OnePort ports{port};
  Session session{Platform{terminal, clock, ports, files}};
};

}  // namespace qt77::test
