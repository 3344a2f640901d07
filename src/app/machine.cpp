// The POSIX backends behind the faces' services.
#include "app/machine.h"

#include <unistd.h>

#include <memory>

#include "platform/posix/device_number.h"
#include "platform/posix/line_input.h"
#include "platform/posix/serial_devices.h"
#include "platform/posix/signals.h"

namespace qt77 {

namespace {
// SIGINT, SIGTERM and SIGHUP noted while it lives.
class SignalStop : public StopListening {
 public:
  int Signal() const override { return signals_.Signal(); }

 private:
  StopSignals signals_;
};

// The braces fill SerialDeviceList by position, so these four must stay in the order in which that
// struct declares its members.
SerialDeviceList MachineDevices() {
  return {[] { return ListSerialDevices(); },
          [](const std::vector<std::string>& paths) { return DescribeSerialDevices(paths); },
          [](const std::vector<std::string>& serials) { return PortsOfSerialNumbers(serials); },
          CharDeviceNumber};
}

BoardIdentity AdapterBehind(const std::string& port) {
  const SerialDeviceInfo adapter = DescribeAdapter(port);
  return {adapter.by_id, adapter.serial, adapter.usb_id};
}
}  // namespace

JobSetup MachineJobs(const UserEnvironment& env) {
  JobSetup jobs;
  jobs.backup_folder = BackupFolder(env);
  // Stored without being called: the adapter is looked up for the port given at that time, not
  // while the setup is built.
  jobs.board = AdapterBehind;
  jobs.history.file = HistoryFile(env);
  jobs.history.host = HostName();
  return jobs;
}

MachineServices::MachineServices(const UserEnvironment& env) : jobs_(MachineJobs(env)) {}

void MachineServices::HandTo(CliStreams& streams) {
  streams.ports = MakePorts;
  streams.devices = MachineDevices();
  // The pointer leads into this object, which must therefore outlive every use of the streams;
  // main() keeps both until the action has returned.
  streams.presence = &presence_;
  // Signals are noted only from the moment a caller such as ListenForStop() runs this until it
  // drops the result.
  streams.stop = [] { return std::make_unique<SignalStop>(); };
  streams.keys = [] { return std::make_unique<LineInput>(STDIN_FILENO); };
  streams.jobs = jobs_;
}

}  // namespace qt77
