// One transfer per port, served at the same time: each port gets a thread
// and a serial port of its own, runs the transfer plan and reports what it
// did.
#pragma once

#include <string>
#include <vector>

#include "device/transfer_plan.h"
#include "storage/kept_image.h"

namespace qt77 {

class Clock;
class FileStore;
class ProgressBoard;

// What one port's transfer did.
struct PortReport {
  std::string port;
  Outcome failure;         // the device or transfer failure, a Mismatch included
  std::string file_error;  // non-empty: an image file could not be written
  std::string done;        // what was done, for the summary line
  std::string backup;      // where the device's old image was kept
  std::string note;        // non-empty: something to say that failed nothing
  ImageBytes image{};      // what was read from the device (upload)
  bool changed = true;     // download: false when the device already held the file
  double seconds = 0;
  std::vector<std::string> notes;  // the port's warnings (a slow USB adapter)
  bool over_network = false;       // the port is a serial server's
};

// A subcommand's transfer, the same on every port: the plan, and where its
// images go.
struct PortJob {
  TransferPlan plan;   // opened once; asked to stop by the stop signals
  std::string output;  // upload: the file or folder (empty: keep the image only)
  bool output_is_folder = false;
  std::string backup_file;  // download: the backup's name (empty: in the backup folder)
  int backups_kept = kDefaultBackupsKept;  // download: a port's backups kept in the folder
  bool force_open = false;                 // open a port that another program is seen holding
};

// What a port's job keeps its images in, times itself by and talks over.
struct JobPlatform {
  FileStore& files;
  Clock& clock;
  const SerialPortMaker& ports;
  const std::string& backup_folder;  // the backups of the ports
};

// The transfer of `job` on one port. Asked to stop, it ends with an
// Interrupted failure and no closing "Q"; the port is closed either way.
PortReport RunPortJob(SerialPort& port, const JobPlatform& platform, const std::string& device,
                      const PortJob& job, const PhaseProgress& progress = {});
// The same over a port the platform makes for `device` alone.
PortReport RunOnPort(const JobPlatform& platform, const std::string& device, const PortJob& job,
                     const PhaseProgress& progress = {});
// Runs the job on every port at once, over ports the platform makes for all
// of them in one go; the reports in the ports' order.
std::vector<PortReport> RunOnPorts(const std::vector<std::string>& ports, const PortJob& job,
                                   ProgressBoard& board, const JobPlatform& platform);

}  // namespace qt77
