// A Session over a scripted terminal, a fake clock, a fake serial port and
// the in-memory file store, for screen tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/serial_port.h"
#include "support/fake_clock.h"
#include "support/memory_files.h"
#include "support/scripted_terminal.h"
#include "tui/menu_loop.h"
#include "tui/session.h"

namespace qt77::test {

// A serial port with no device behind it: every open fails. Link tests
// replace it with a scripted one.
class NoSerialPort : public SerialPort {
 public:
  OpenResult Open(const std::string&) override { return RefusedWith(0); }
  void Close() override {}
  bool Write(std::string_view) override { return false; }
  int Waiting() override { return -1; }
  int ReadByte() override { return -1; }
  WaitResult WaitForByte(int) override { return WaitResult::Failed; }
};

struct SessionFixture {
  SessionFixture();
  explicit SessionFixture(SerialPort& serial);

  // Runs the main menu loop from start-up until the script ends or Q.
  void RunMenu();
  // Row r of the screen as text (80 characters).
  std::string Row(int r) const { return session.screen.Row(r); }
  std::string Text(int r, int first, int last) const { return session.screen.Text(r, first, last); }

  ScriptedTerminal terminal;
  FakeClock clock;
  NoSerialPort no_serial;
  MemoryFileStore files;
  OnePort ports;  // the serial port for every name
  Session session;
  // What the menu loop keeps between commands (the notice line's text).
  MenuState menu;
};

}  // namespace qt77::test
