// The headless subcommands over the readable form: show, export, import and
// diff. Each takes a configuration in either form, the JSON text (a name
// ending in .json) or the 512-byte image.
#pragma once

#include "cli/command.h"

namespace qt77 {

// Registers show, export, import and diff; the one named stores its action.
void AddTextCommands(CLI::App& app, CliAction& chosen);

}  // namespace qt77
