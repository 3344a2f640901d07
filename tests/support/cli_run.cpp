#include "support/cli_run.h"

#include <sstream>

#include "cli/command.h"
#include "cli/command_line.h"
#include "platform/net/named_port.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/user_dirs.h"
#include "support/fake_clock.h"

namespace qt77::test {

CliRun RunCli(const std::vector<std::string>& args, FileStore& files, FakeClock& clock,
              const SerialPortMaker& ports, const SerialNumberLookup& serial_numbers,
              const SerialDeviceLister& serial_devices) {
  const CommandLine line = ParseCommandLine(args);
  if (!line.action) return {kExitUsage, line.json ? UsageErrorJson(line) : "", line.error};
  std::ostringstream out;
  std::ostringstream err;
  CliStreams streams{out, err, files, clock};
  streams.ports = ports;
  streams.serial_numbers = serial_numbers;
  streams.serial_devices = serial_devices;
  streams.jobs.backup_folder = BackupFolder(EnvironmentOfProcess());
  const int code = line.action(streams);
  return {code, out.str(), err.str()};
}

CliRun RunCli(const std::vector<std::string>& args, FileStore& files) {
  FakeClock clock;
  return RunCli(args, files, clock, MakeNamedPort);
}

CliRun RunCli(const std::vector<std::string>& args) {
  PosixFileStore files;
  return RunCli(args, files);
}

}  // namespace qt77::test
