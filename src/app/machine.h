// The machine's own services, built here and handed to both faces: ports by
// kind, port presence, the serial device list, stop requests, standard
// input and the folders of the user's environment. Nothing below app/ makes
// any of them.
#pragma once

#include <string>

#include "cli/command.h"
#include "platform/ports/port_kinds.h"
#include "platform/posix/user_dirs.h"

namespace qt77 {

// What both faces hand every transfer: the backups folder, the adapter
// behind a port (from sysfs), and the history in the state folder with the
// machine's name.
JobSetup MachineJobs(const UserEnvironment& env);

class MachineServices {
 public:
  explicit MachineServices(const UserEnvironment& env);
  // Gives the subcommands the machine's ports, device list, presence, stop
  // requests, standard input and backup folder.
  void HandTo(CliStreams& streams);

 private:
  KindPresence presence_;
  JobSetup jobs_;
};

}  // namespace qt77
