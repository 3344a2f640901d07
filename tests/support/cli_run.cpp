/*
 * Runs a parsed command line against string streams and hands back the exit code with both texts.
 * The shorter overloads funnel into the longest one: arguments alone get the real file store, and
 * arguments with a store get a new fake clock and the MakePorts ports.
 */
#include "support/cli_run.h"

#include <sstream>

#include "app/machine.h"
#include "cli/command.h"
#include "cli/command_line.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/user_dirs.h"
#include "support/fake_clock.h"

namespace qt77::test {

CliRun RunCli(const std::vector<std::string>& args, FileStore& files, FakeClock& clock,
              const SerialPortMaker& ports, const SerialNumberLookup& serial_numbers,
              const SerialDeviceLister& serial_devices, const std::string& history_file) {
  const CommandLine line = ParseCommandLine(args);
  // A failed parse returns before any services are built. With json set the complaint goes to both
  // out and err.
  if (!line.action) return {kExitUsage, line.json ? UsageErrorJson(line) : "", line.error};
  std::ostringstream out;
  std::ostringstream err;
  CliStreams streams{out, err, files, clock};
  MachineServices machine(EnvironmentOfProcess());
  machine.HandTo(streams);
  // These follow HandTo so that the test's choices have the last word; an empty lookup or lister
  // leaves that stream field as it was.
  streams.ports = ports;
  streams.jobs.history.file = history_file;
  if (serial_numbers) streams.devices.serial_numbers = serial_numbers;
  if (serial_devices) streams.devices.list = serial_devices;
  const int code = line.action(streams);
  return {code, out.str(), err.str()};
}

CliRun RunCli(const std::vector<std::string>& args, FileStore& files) {
  FakeClock clock;
  return RunCli(args, files, clock, MakePorts);
}

CliRun RunCli(const std::vector<std::string>& args) {
  PosixFileStore files;
  return RunCli(args, files);
}

}  // namespace qt77::test
