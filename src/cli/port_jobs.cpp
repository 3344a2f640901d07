// The steps of upload, download and verify on one port, and the threads
// that serve many ports at once.
#include "cli/port_jobs.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "cli/progress_board.h"
#include "platform/posix/posix_serial.h"
#include "platform/posix/user_dirs.h"
#include "storage/image_file.h"
#include "storage/kept_image.h"

namespace qt77 {

namespace {
Progress InPhase(const JobHooks& hooks, const char* phase) {
  return [&hooks, phase](int address) {
    if (hooks.progress) hooks.progress(phase, address);
  };
}

// The quiet window after the last reply, then "Q". `failure` stays as it was
// when the line was quiet.
void EndTransfer(SerialPort& port, char command, int address, Outcome& failure) {
  if (Outcome noise = AwaitQuiet(port, command, address)) {
    failure = noise;
    return;
  }
  CloseTransfer(port);
}

bool IsMismatch(const Outcome& failure) {
  return failure && std::holds_alternative<Mismatch>(*failure);
}

std::string UploadTarget(const TransferPlan& plan, const std::string& device) {
  if (!plan.output_is_folder) return plan.output;
  return (std::filesystem::path(plan.output) / (PortFileStem(device) + ".cfg")).string();
}

// The file error's line in the report; false when there was one.
bool Saved(const std::optional<FileError>& error, PortReport& report) {
  if (error) report.file_error = error->Message();
  return !error;
}

void Upload(SerialPort& port, FileStore& files, const std::string& device, const TransferPlan& plan,
            const JobHooks& hooks, PortReport& report) {
  const ReadResult read = ReadImage(port, InPhase(hooks, "reading"), hooks.stop);
  report.failure = read.failure;
  if (report.failure) return;
  EndTransfer(port, 'R', kImageSize - 1, report.failure);
  if (report.failure) return;
  report.image = read.image;
  report.done = "read (512 bytes)";
  const std::string target = UploadTarget(plan, device);
  if (target.empty() || target == "-") return;
  if (Saved(SaveImageFile(files, target, read.image), report))
    report.done = "read into " + target + " (512 bytes)";
}

// Reads the device's image and keeps it; false when the download must stop.
bool KeepBackup(SerialPort& port, FileStore& files, const std::string& device,
                const TransferPlan& plan, const JobHooks& hooks, PortReport& report) {
  const ReadResult read = ReadImage(port, InPhase(hooks, "backup"), hooks.stop);
  report.failure = read.failure;
  if (report.failure) return false;
  if (plan.backup_file.empty()) {
    // Named and kept as the full-screen D keeps its backups.
    const KeptImage kept = KeepImage(files, BackupFolder(EnvironmentOfProcess()),
                                     PortFileStem(device) + "-", read.image, std::time(nullptr));
    report.backup = kept.path;
    return Saved(kept.error, report);
  }
  if (!Saved(SaveImageFile(files, plan.backup_file, read.image), report)) return false;
  report.backup = plan.backup_file;
  return true;
}

void Download(SerialPort& port, FileStore& files, const std::string& device,
              const TransferPlan& plan, const JobHooks& hooks, PortReport& report) {
  if (plan.backup && !KeepBackup(port, files, device, plan, hooks, report)) return;
  report.failure = WriteImage(port, plan.image, InPhase(hooks, "writing"), hooks.stop);
  if (report.failure) return;
  if (!plan.verify) {
    EndTransfer(port, 'S', kNoAddress, report.failure);
    report.done = "written (512 bytes)";
    return;
  }
  report.failure = VerifyImage(port, plan.image, InPhase(hooks, "verifying"), hooks.stop);
  if (report.failure && !IsMismatch(report.failure)) return;
  EndTransfer(port, 'R', kImageSize - 1, report.failure);
  if (!report.failure) report.done = "written and verified (512 bytes)";
}

void Verify(SerialPort& port, const TransferPlan& plan, const JobHooks& hooks, PortReport& report) {
  report.failure = VerifyImage(port, plan.image, InPhase(hooks, "verifying"), hooks.stop);
  if (report.failure && !IsMismatch(report.failure)) return;
  EndTransfer(port, 'R', kImageSize - 1, report.failure);
  if (!report.failure) report.done = "the device holds the file (512 bytes)";
}
}  // namespace

PortReport RunTransfer(SerialPort& port, FileStore& files, const std::string& device,
                       const TransferPlan& plan, const JobHooks& hooks) {
  const auto start = std::chrono::steady_clock::now();
  PortReport report;
  report.port = device;
  report.failure = OpenDevice(port, device);
  if (!report.failure) report.failure = Ping(port);
  if (!report.failure) {
    switch (plan.kind) {
      case TransferPlan::Kind::Upload:
        Upload(port, files, device, plan, hooks, report);
        break;
      case TransferPlan::Kind::Download:
        Download(port, files, device, plan, hooks, report);
        break;
      case TransferPlan::Kind::Verify:
        Verify(port, plan, hooks, report);
        break;
    }
  }
  port.Close();
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return report;
}

std::vector<PortReport> RunOnPorts(const std::vector<std::string>& ports, const TransferPlan& plan,
                                   ProgressBoard& board, FileStore& files,
                                   const StopRequest& stop) {
  std::vector<PortReport> reports(ports.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < ports.size(); ++i) {
    threads.emplace_back([&, i] {
      PosixSerialPort port;
      const JobHooks hooks{
          [&board, i](const char* phase, int address) { board.Update(i, phase, address); }, stop};
      reports[i] = RunTransfer(port, files, ports[i], plan, hooks);
    });
  }
  for (std::thread& t : threads) t.join();
  return reports;
}

}  // namespace qt77
