#include "support/cli_run.h"

#include <sstream>

#include "cli/command.h"
#include "cli/command_line.h"

namespace qt77::test {

CliRun RunCli(const std::vector<std::string>& args) {
  const CommandLine line = ParseCommandLine(args);
  if (!line.action) return {kExitUsage, line.json ? UsageErrorJson(line) : "", line.error};
  std::ostringstream out;
  std::ostringstream err;
  CliStreams streams{out, err};
  const int code = line.action(streams);
  return {code, out.str(), err.str()};
}

}  // namespace qt77::test
