/*
 * Builds a started session over the test doubles and runs its menu, taking the end of the key
 * script as a normal finish.
 */
#include "support/session_fixture.h"

#include "tui/menu_loop.h"

namespace qt77::test {

SessionFixture::SessionFixture() : SessionFixture(no_serial) {}

SessionFixture::SessionFixture(SerialPort& serial)
    : ports(serial), session(Platform{terminal, clock, ports, files}) {
  StartUp(session);
}

void SessionFixture::RunMenu() {
  try {
    RunMainMenu(session, menu);
  } catch (const ScriptEnded&) {
  }
}

}  // namespace qt77::test
