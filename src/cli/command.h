// How a headless subcommand plugs into the command line: each group of
// subcommands registers itself on the CLI11 app, and the callback of the one
// the user named stores the action to run. main() parses, then runs the
// stored action, or starts the full-screen program when none was stored.
#pragma once

#include <functional>
#include <iosfwd>

namespace CLI {
class App;
}

namespace qt77 {

struct CliStreams {
  std::ostream& out;
  std::ostream& err;
  bool err_is_terminal = false;  // progress lines go to err only when true
};

// Runs the chosen subcommand; returns the process's exit code
// (0 success, 1 device or transfer failure, 2 usage, 3 file error,
// 4 verify mismatch; diff: 0 same, 1 different, 3 file error).
using CliAction = std::function<int(CliStreams&)>;

}  // namespace qt77
