// qt77-config: parses the command line, then runs the subcommand it names,
// or checks for a terminal and runs the main menu over the ncurses terminal,
// the termios serial port and the file system.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "app/args.h"
#include "app/menu_loop.h"
#include "platform/clock.h"
#include "platform/ncurses_terminal.h"
#include "platform/posix_files.h"
#include "platform/posix_serial.h"

namespace {

int RunProgram(const qt77::Options& options) {
  qt77::NcursesTerminal terminal;
  qt77::SystemClock clock;
  qt77::PosixSerialPort serial;
  qt77::PosixFileStore files;
  qt77::Session session(qt77::Platform{terminal, clock, serial, files});
  session.com1_device = options.com1;
  session.com2_device = options.com2;
  try {
    qt77::StartUp(session);
    qt77::RunMainMenu(session);
  } catch (const qt77::TerminationRequested& t) {
    terminal.Shutdown();
    return 128 + t.signal;
  }
  terminal.Shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);  // a write to a pipe whose reader left fails as a write
  const qt77::Options options = qt77::ParseArgs(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::cerr << "qt77-config: " << options.error << "\n" << qt77::UsageHint() << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << options.help_text;
    return 0;
  }
  if (options.version) {
    std::cout << qt77::VersionText();
    return 0;
  }
  if (options.action) {
    qt77::CliStreams streams{std::cout, std::cerr, isatty(STDERR_FILENO) != 0};
    return options.action(streams);
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::cerr << "qt77-config: standard input and output must be a terminal "
                 "(it is a full-screen program)\n";
    return 1;
  }
  return RunProgram(options);
}
