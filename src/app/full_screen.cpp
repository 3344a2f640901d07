// Start-up, the menu and the ways out of the full-screen program.
#include "app/full_screen.h"

#include <unistd.h>

#include <ostream>

#include "app/machine.h"
#include "jobs/line_traces.h"
#include "platform/ncurses/ncurses_terminal.h"
#include "platform/ports/port_kinds.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/system_clock.h"
#include "storage/config_files.h"
#include "text/printable.h"
#include "tui/menu_loop.h"
#include "tui/unsaved.h"
#include "tui/wiring/test_page.h"

namespace qt77 {

StartupChoices ChooseStartup(const TransferSettings& command_line, const UserEnvironment& env,
                             FileStore& files) {
  const SettingsResult file = LoadSettings(files, SettingsPath(env));
  if (!file.error.empty()) return {{}, "qt77-config: " + file.error, ""};
  return {Overlay(file.settings, command_line), "", file.warning};
}

namespace {
// The menu until Q (0), a quit at the page that asks for a larger terminal
// (0), or a termination request (128 + signal).
int RunMenu(Session& session, MenuState& menu, const StartFileRead& start) {
  try {
    StartUp(session);
    if (!start.path.empty()) OpenStartFile(session, menu, start.path, start.image, start.note);
    RunMainMenu(session, menu);
  } catch (const TerminationRequested& t) {
    return 128 + t.signal;
  } catch (const QuitRequested&) {
  }
  return 0;
}
}  // namespace

StartFileRead ReadStartFile(FileStore& files, const std::string& path) {
  StartFileRead read;
  if (path.empty()) return read;
  if (NamesStandardInput(path)) {
    read.error =
        "qt77-config: the full-screen program reads its keys from standard input; "
        "name a file";
    return read;
  }
  const ConfigFile file = ReadConfigByName(files, path);
  if (file.error) {
    read.error = "qt77-config: " + EscapedText(file.error->Message());
    // A bare word that names no file may be a subcommand mistyped.
    const bool word = path.find_first_of("./") == std::string::npos;
    if (word && !files.Exists(path))
      read.error += " (nor is it a subcommand; see qt77-config --help)";
    return read;
  }
  read.path = path;
  read.image = file.image;
  read.note = file.note;
  return read;
}

int RunFullScreen(const TransferSettings& choices, const std::string& log,
                  const UserEnvironment& env, const TerminalEnvironment& terminal_env,
                  const StartFileRead& start, std::ostream& err) {
  const std::string problem = TerminalProblem(terminal_env.term);
  if (!problem.empty()) {
    err << "qt77-config: " << problem << "\n";
    return 1;
  }
  NcursesTerminal terminal(terminal_env.colour);
  SystemClock clock;
  PortsByKind serial;
  PosixFileStore files;
  Session session(Platform{terminal, clock, serial, files});
  session.com1_device = Com1Of(choices);
  session.com2_device = Com2Of(choices);
  session.transfers = MenuChoices(choices);
  session.jobs = MachineJobs(env);
  session.jobs.history.rotate_at = HistoryBytesOf(choices);
  session.jobs.history.log = log;
  // One file for the run's transfers on either port: each opens with the
  // port's name. It is made at the first transfer, timed from the start.
  std::optional<TraceFiles> traces;
  if (choices.trace)
    session.jobs.trace = traces.emplace(files, clock, *choices.trace, false).Source();
  session.UnsavedFolder = StateFolder(env);
  MenuState menu;
  int status = RunMenu(session, menu, start);
  // Q keeps the work itself; a signal or the quit of a small terminal here.
  const KeptImage kept = menu.kept_at_quit ? *menu.kept_at_quit : KeepUnsavedWork(session);
  if (kept.error && status == 0) status = 1;  // the edits are lost
  terminal.Shutdown();
  const std::string message = KeptWorkMessage(kept);
  if (!message.empty()) err << EscapedText(message) << "\n";
  // The port's warnings (a slow USB adapter) wait until the screen is gone.
  for (const std::string& note : serial.TakeNotes())
    err << "qt77-config: " << EscapedText(note) << "\n";
  if (traces) {
    for (const std::string& problem : traces->Problems())
      err << "qt77-config: " << EscapedText(problem) << "\n";
  }
  return status;
}

TestOutcome RunTestScreen(const TerminalEnvironment& terminal_env, PressMatcher& matcher,
                          const std::string& port) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0)
    return {1, "the test page needs a terminal on standard input and output (or give --plain)",
            false, "usage"};
  if (const std::string problem = TerminalProblem(terminal_env.term); !problem.empty())
    return {1, problem, false, "usage"};
  NcursesTerminal terminal(terminal_env.colour);
  SystemClock clock;
  PortsByKind serial;
  PosixFileStore files;
  Session session(Platform{terminal, clock, serial, files});
  TestOutcome outcome;
  try {
    outcome = RunTestPage(session, matcher, port);
  } catch (const TerminationRequested& t) {
    outcome.status = 128 + t.signal;
  } catch (const QuitRequested&) {
    outcome.status = 0;
  }
  terminal.Shutdown();
  return outcome;
}

}  // namespace qt77
