// The history subcommand: the record of every transfer read back from the
// history in the state folder, filtered by board, port and time, as aligned
// lines or JSON lines.
#pragma once

#include "cli/command.h"

namespace qt77 {

void AddHistoryCommand(CLI::App& app, CliAction& chosen);

}  // namespace qt77
