// The wiring test on the command line: `test [FILE] [-p PORT] [--plain]
// [--json]` takes a configuration (from FILE, or uploaded from the device on
// PORT), matches every press that arrives against it, on the full-screen
// page or one line per arrival, and prints the summary at the end.
#pragma once

#include "cli/command.h"

namespace qt77 {

// Registers the test subcommand; naming it stores its action.
void AddWiringCommand(CLI::App& app, CliAction& chosen);

}  // namespace qt77
