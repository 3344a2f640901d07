// Runs the command line in-process, as main() would, and keeps what the chosen
// subcommand printed and returned.
#pragma once

#include <string>
#include <vector>

namespace qt77::test {

struct CliRun {
  int code = 0;
  std::string out;
  std::string err;
};

// A usage error gives kExitUsage with the complaint on err, as the program does.
CliRun RunCli(const std::vector<std::string>& args);

}  // namespace qt77::test
