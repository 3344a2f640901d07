// The program's signals, handled in this one module for their two uses.
//
// A stop request: while a StopSignals lives, SIGINT, SIGTERM and SIGHUP are
// only noted (the first one counts) and wake a poll through a pipe, so that
// a transfer stops between two steps and the menu's key wait ends the
// program with the terminal put back.
//
// Terminal restore: while a TerminalRestore lives, a crash signal (SIGSEGV,
// SIGABRT, SIGBUS, SIGFPE, SIGQUIT) writes the reset bytes it was armed
// with, puts back the tty modes of standard input saved when it began, and
// is raised again.
#pragma once

#include <string_view>

namespace qt77 {

class StopSignals {
 public:
  // Notes the signals from now on. Instances may nest; the first installs
  // the handlers and the last puts back the ones that were there before.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first signal noted, 0 while none was. Safe from any thread.
  int Signal() const;
  // The end of the wake pipe to poll: readable once a signal was noted; -1
  // when there is no pipe.
  int WakeDescriptor() const;
  // Empties the wake pipe after a poll reported it readable.
  void DrainWake() const;
};

class TerminalRestore {
 public:
  // Saves the tty modes of standard input: before curses changes them.
  TerminalRestore();
  // The default handlers of the crash signals, and the thread's own signal
  // stack, put back.
  ~TerminalRestore();
  TerminalRestore(const TerminalRestore&) = delete;
  TerminalRestore& operator=(const TerminalRestore&) = delete;

  // Installs the crash handlers, which write `reset` (the terminal's own
  // reset sequences, at most 255 bytes kept) before the modes go back. They
  // run on a stack of their own, so a stack overflow is restored from too.
  void Arm(std::string_view reset);
};

}  // namespace qt77
