// One transfer per port, served at the same time: each port gets a thread
// and a serial port of its own, and reports what it did.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "device/engine.h"

namespace qt77 {

class ProgressBoard;
class FileStore;

// What one port's transfer did.
struct PortReport {
  std::string port;
  Outcome failure;         // the device or transfer failure, a Mismatch included
  std::string file_error;  // non-empty: an image file could not be written
  std::string done;        // what was done, for the summary line
  std::string backup;      // where the device's old image was kept
  DeviceImage image{};     // what was read from the device (upload)
  double seconds = 0;
};

// Where a port's steps report their progress: the phase and the address done.
using PhaseProgress = std::function<void(const char* phase, int address)>;

struct TransferPlan {
  enum class Kind { Upload, Download, Verify } kind = Kind::Upload;
  DeviceImage image{};  // download and verify: the file's image
  std::string output;   // upload: the file or folder (empty: keep the image only)
  bool output_is_folder = false;
  bool backup = true;       // download: read and keep the device's image first
  std::string backup_file;  // download: the backup's name (empty: in the backup folder)
  bool verify = true;       // download: read back and compare
};

// What a port's steps report to and ask: where their progress goes, and
// whether to stop before the next step.
struct JobHooks {
  PhaseProgress progress;
  StopRequest stop;
};

// The transfer of `plan` on one port. Asked to stop, it ends with an
// Interrupted failure and no closing "Q"; the port is closed either way.
// Images read from the device are saved and kept through `files`.
PortReport RunTransfer(SerialPort& port, FileStore& files, const std::string& device,
                       const TransferPlan& plan, const JobHooks& hooks);
// Runs the transfer on every port at once; the reports in the ports' order.
std::vector<PortReport> RunOnPorts(const std::vector<std::string>& ports, const TransferPlan& plan,
                                   ProgressBoard& board, FileStore& files,
                                   const StopRequest& stop = {});

}  // namespace qt77
