// The command line of main(): its options and subcommands (see
// cli/command_line.h) and the texts of --help and --version.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace qt77 {

using Options = CommandLine;

Options ParseArgs(const std::vector<std::string>& args);
std::string UsageText();
// The pointer to --help after a complaint: "Try 'qt77-config download --help' ...".
std::string UsageHint(const Options& options);
std::string VersionText();

}  // namespace qt77
