// Runs the command line in-process, as main() would, over the files given
// (memory files in the unit tests) and a fake clock, and keeps what the
// chosen subcommand printed and returned.
#pragma once

#include <string>
#include <vector>

#include "cli/command.h"
#include "platform/serial_port.h"
#include "support/fake_clock.h"
#include "support/memory_files.h"

namespace qt77::test {

struct CliRun {
  int code = 0;
  std::string out;
  std::string err;
};

// A usage error gives kExitUsage with the complaint on err, as the program does.
CliRun RunCli(const std::vector<std::string>& args, FileStore& files);
// Over the files, clock and ports given: the device subcommands on fake ports,
// with --serial looked up by `serial_numbers` when there is one.
// -p auto chooses among `serial_devices` when there are any. No history is
// kept but in `history_file` (none, unless named), never the user's own.
CliRun RunCli(const std::vector<std::string>& args, FileStore& files, FakeClock& clock,
              const SerialPortMaker& ports, const SerialNumberLookup& serial_numbers = {},
              const SerialDeviceLister& serial_devices = {}, const std::string& history_file = "");
// Over the real file system, for the end-to-end tests that pair the command
// line with the simulator and the full-screen program.
CliRun RunCli(const std::vector<std::string>& args);

}  // namespace qt77::test
