// One transfer per port, served at the same time: each port gets a thread
// and a serial port of its own, runs the subcommand's request through the
// transfer policy and keeps its report.
#pragma once

#include <string>
#include <vector>

#include "jobs/transfer_job.h"

namespace qt77 {

class ProgressBoard;

// A subcommand's transfer, the same on every port: the request (its port
// and upload target set per port), and how its ports open.
struct PortJob {
  TransferRequest request;        // opened once; asked to stop by the stop signals
  bool output_is_folder = false;  // upload: request.file names a folder
  bool force_open = false;        // open a port that another program is seen holding
};

// What one port's transfer was asked and did.
struct PortReport {
  TransferRequest request;
  TransferReport report;
};

// What a port's job keeps its images in, times itself by and passes its
// reports through (the transfer policy's services), and what it talks over.
struct JobPlatform {
  JobServices services;
  const SerialPortMaker& ports;
};

// The job's request on `device`: upload into a folder saves ttyUSB0.cfg there.
TransferRequest RequestOn(const PortJob& job, const std::string& device);
// The file a port's upload is saved as in `folder`: "up/ttyUSB0.cfg" for
// the stem "ttyUSB0".
std::string SavedFileIn(const std::string& folder, const std::string& stem);
// The transfer of `job` on `device` over `port`. Asked to stop, it ends
// with an Interrupted failure and no closing "Q"; the port is closed either
// way.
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
