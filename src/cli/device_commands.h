// The subcommands that talk to devices: ports, upload, download, verify.
#pragma once

#include "cli/command.h"

namespace qt77 {

void AddDeviceCommands(CLI::App& app, CliAction& chosen);

}  // namespace qt77
