// The texts of --help and --version and the hint after a usage complaint.
#include "app/args.h"

#include "qt77_version.h"

namespace qt77 {

Options ParseArgs(const std::vector<std::string>& args) { return ParseCommandLine(args); }

std::string UsageHint(const Options& options) {
  const std::string command =
      options.command.empty() ? kProgramName : std::string(kProgramName) + " " + options.command;
  return "Try '" + command + " --help' for more information.";
}

std::string VersionText() { return std::string(kProgramName) + " " + kProgramVersion + "\n"; }

std::string UsageText() { return ProgramHelp(); }

}  // namespace qt77
