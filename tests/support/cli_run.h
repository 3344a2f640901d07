// Runs the command line in-process, as main() would, over memory files and a
// fake clock, and keeps what the chosen subcommand printed and returned.
#pragma once

#include <string>
#include <vector>

#include "support/memory_files.h"

namespace qt77::test {

struct CliRun {
  int code = 0;
  std::string out;
  std::string err;
};

// A usage error gives kExitUsage with the complaint on err, as the program does.
CliRun RunCli(const std::vector<std::string>& args, MemoryFileStore& files);
// Over memory files that hold nothing.
CliRun RunCli(const std::vector<std::string>& args);

}  // namespace qt77::test
