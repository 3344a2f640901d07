// How a headless subcommand plugs into the command line: each group of
// subcommands registers itself on the CLI11 app, and the callback of the one
// the user named stores the action to run. main() parses, then runs the
// stored action, or starts the full-screen program when none was stored.
#pragma once

#include <functional>
#include <iosfwd>

#include "wiring/test_controls.h"

namespace CLI {
class App;
}

namespace qt77 {

struct CliStreams {
  std::ostream& out;
  std::ostream& err;
  bool err_is_terminal = false;  // progress lines go to err only when true
  // The full-screen face's wiring test page, handed in by main(); without it
  // the test runs in line mode.
  TestPage test_page = {};
};

// The process's exit codes; diff uses 0 for same, 1 for different, 3 for a
// file error, as diff(1) does.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDevice = 1;  // a device or transfer failure
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFile = 3;
inline constexpr int kExitMismatch = 4;  // verify found differing bytes

// Runs the chosen subcommand; returns the process's exit code.
using CliAction = std::function<int(CliStreams&)>;

// Each group of subcommands offers one registration function of this form:
//   void AddDeviceCommands(CLI::App& app, CliAction& chosen);
//   void AddTextCommands(CLI::App& app, CliAction& chosen);

}  // namespace qt77
