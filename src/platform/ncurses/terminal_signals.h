// The signal handling that keeps the user's terminal usable on every way out:
// SIGINT, SIGTERM and SIGHUP are noted for the key wait to see (and wake it
// through a pipe); a crash signal writes the precomputed reset strings,
// restores the saved tty modes and re-raises, on a stack of its own so that
// a stack overflow restores the terminal as well.
#pragma once

namespace qt77 {

// Saves the tty modes of standard input and opens the wake pipe; call before
// curses changes the modes.
void PrepareTerminalSignals();

// Precomputes the reset strings from terminfo and installs the handlers; call
// once curses is set up.
void InstallTerminalSignals();

// Puts the default handlers back and closes the wake pipe.
void RemoveTerminalSignals();

// The signal that asked the program to end; 0 while none has.
int TerminationSignal();

// The end of the wake pipe to poll, -1 when there is none.
int WakeDescriptor();

// Empties the wake pipe after poll reported it readable.
void DrainWake();

}  // namespace qt77
