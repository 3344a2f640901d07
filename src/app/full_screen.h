// The full-screen program's run: the settings file read before the screen
// starts, the terminal checked and set up, the main menu, and on every way
// out (Q or a termination signal) the terminal restored and any unsaved
// configuration kept.
#pragma once

#include <iosfwd>
#include <string>

#include "app/settings.h"
#include "platform/posix/user_dirs.h"
#include "wiring/test_controls.h"

namespace qt77 {

// The choices of this run from the settings file and the command line. A
// settings file with an error gives the one stderr line in `error`.
struct StartupChoices {
  TransferSettings settings;  // the command line over the file
  std::string error;
  std::string warning;  // said on stderr; the run goes on
};
StartupChoices ChooseStartup(const TransferSettings& command_line, const UserEnvironment& env,
                             FileStore& files);

// What the program needs of its surroundings besides the folders: the
// terminal type and the colour wish, passed in so that main() alone reads
// the environment.
struct TerminalEnvironment {
  std::string term;
  bool colour = true;
};

// Runs the full-screen program; returns the process's exit status (0, 1
// when the terminal cannot show it, 128 + signal after a termination
// request). Messages go to `err`, after the terminal is restored.
int RunFullScreen(const TransferSettings& choices, const UserEnvironment& env,
                  const TerminalEnvironment& terminal_env, std::ostream& err);

// Runs the wiring test's page on the terminal, which must be standard input
// and output; the terminal is restored before it returns, however the page
// ended.
TestOutcome RunTestScreen(const TerminalEnvironment& terminal_env, PressMatcher& matcher,
                          const std::string& port);

}  // namespace qt77
