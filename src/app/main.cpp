// qt77-config: parses the command line, reads the settings file, checks for
// a terminal, reads the environment (settings and state folders, TERM,
// NO_COLOR) and runs the full-screen program.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/args.h"
#include "app/full_screen.h"
#include "platform/ncurses_terminal.h"

namespace {

// Prints `text` on stdout; a failed write (a full disk, a closed pipe) is
// said on stderr and ends the program with 1.
int PrintText(const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) == 0 && written) return 0;
  std::fprintf(stderr, "qt77-config: cannot write to standard output: %s\n",
               errno != 0 ? std::strerror(errno) : "write error");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);  // a write to a pipe whose reader left fails as a write
  const qt77::Options options = qt77::ParseArgs(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::cerr << "qt77-config: " << options.error << "\n" << qt77::UsageHint() << "\n";
    return 2;
  }
  if (options.help) return PrintText(qt77::UsageText());
  if (options.version) return PrintText(qt77::VersionText());
  const qt77::UserEnvironment env = qt77::EnvironmentOfProcess();
  const qt77::StartupChoices startup = qt77::ChooseStartup(
      qt77::CommandLineChoices{options.com1, options.com2, options.verify, options.backup}, env);
  if (!startup.error.empty()) {
    std::cerr << startup.error << "\n";
    return 2;
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::cerr << "qt77-config: standard input and output must be a terminal "
                 "(it is a full-screen program)\n";
    return 1;
  }
  const char* term = std::getenv("TERM");
  const qt77::TerminalEnvironment terminal{term != nullptr ? term : "",
                                           qt77::ColourWanted(std::getenv("NO_COLOR"))};
  return qt77::RunFullScreen(startup.run, env, terminal, std::cerr);
}
