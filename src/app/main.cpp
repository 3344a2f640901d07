// qt77-config: parses the command line, then runs the subcommand it names,
// or reads the settings file, checks for a terminal, reads the environment
// (settings and state folders, TERM, NO_COLOR) and runs the full-screen
// program.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/args.h"
#include "app/full_screen.h"
#include "app/machine.h"
#include "platform/ncurses/ncurses_terminal.h"
#include "platform/posix/descriptor_output.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/terminal_rows.h"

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

// A subcommand's exit code once its standard output is closed: output that
// did not all arrive (a full disk, a closed pipe) is a file error with its
// reason, whatever the subcommand made of its work; a stop signal's code
// stays.
int CheckedExit(int code, const std::string& output_failure) {
  if (output_failure.empty() || code >= 128) return code;
  std::cerr << "qt77-config: cannot write to standard output: " << output_failure << "\n";
  return qt77::kExitFile;
}

// What the command line chose of the settings; empty where it said nothing.
qt77::TransferSettings ChoicesOf(const qt77::Options& options) {
  qt77::TransferSettings chosen;
  if (options.com1_given) chosen.com1 = options.com1;
  if (options.com2_given) chosen.com2 = options.com2;
  chosen.verify = options.verify;
  chosen.backup = options.backup;
  chosen.backups_kept = options.backups_kept;
  return chosen;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);  // a write to a pipe whose reader left fails as a write
  const qt77::Options options = qt77::ParseArgs(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::cerr << "qt77-config: " << options.error << "\n" << qt77::UsageHint(options) << "\n";
    if (options.json) PrintText(qt77::UsageErrorJson(options));
    return 2;
  }
  if (options.help) return PrintText(options.help_text);
  if (options.version) return PrintText(qt77::VersionText());
  const qt77::UserEnvironment env = qt77::EnvironmentOfProcess();
  const char* term = std::getenv("TERM");
  const qt77::TerminalEnvironment terminal{term != nullptr ? term : "",
                                           qt77::ColourWanted(std::getenv("NO_COLOR"))};
  qt77::PosixFileStore files;
  if (options.action) {
    qt77::DescriptorOutput checked_out(STDOUT_FILENO);
    std::ostream out(&checked_out);
    qt77::SystemClock clock;
    qt77::CliStreams streams{
        out, std::cerr, files, clock, isatty(STDERR_FILENO) != 0, [&env, &files] {
          return qt77::LoadDefaults(files, qt77::SettingsPath(env), &std::cerr);
        }};
    qt77::MachineServices machine(env);
    machine.HandTo(streams);
    streams.err_moves_cursor =
        streams.err_is_terminal && qt77::TerminalProblem(terminal.term).empty();
    streams.err_rows = qt77::TerminalRows(STDERR_FILENO);
    streams.err_columns = qt77::TerminalColumns(STDERR_FILENO);
    streams.test_page = [&terminal](qt77::PressMatcher& matcher, const std::string& port) {
      return qt77::RunTestScreen(terminal, matcher, port);
    };
    const int code = options.action(streams);
    return CheckedExit(code, checked_out.Finish());
  }
  const qt77::StartupChoices startup = qt77::ChooseStartup(ChoicesOf(options), env, files);
  if (!startup.error.empty()) {
    std::cerr << startup.error << "\n";
    return 2;
  }
  if (!startup.warning.empty()) std::cerr << startup.warning << "\n";
  const qt77::StartFileRead start = qt77::ReadStartFile(files, options.file);
  if (!start.error.empty()) {
    std::cerr << start.error << "\n";
    return qt77::kExitFile;
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::cerr << "qt77-config: standard input and output must be a terminal "
                 "(it is a full-screen program)\n";
    return 1;
  }
  return qt77::RunFullScreen(startup.settings, options.log, env, terminal, start, std::cerr);
}
