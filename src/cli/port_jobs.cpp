// A subcommand's transfer on one port over the transfer plan, what it keeps
// in files, and the threads that serve many ports at once.
#include "cli/port_jobs.h"

#include <filesystem>
#include <thread>

#include "cli/progress_board.h"
#include "platform/clock.h"
#include "storage/image_file.h"
#include "storage/kept_image.h"

namespace qt77 {

namespace {
std::string UploadTarget(const PortJob& job, const std::string& device) {
  if (!job.output_is_folder) return job.output;
  return (std::filesystem::path(job.output) / (PortFileStem(device) + ".cfg")).string();
}

// Keeps the device's old image as --backup names it, or as the full-screen
// D keeps its backups; the report says where.
BackupKeeper KeepIn(const JobPlatform& platform, const PortJob& job, const std::string& device,
                    PortReport& report) {
  return [&platform, &job, &device, &report](const ImageBytes& image) {
    std::optional<FileError> error;
    if (job.backup_file.empty()) {
      const KeptImage kept = KeepBackupImage(platform.files, platform.backup_folder, device, image,
                                             platform.clock.CalendarTime(), job.backups_kept);
      report.backup = kept.path;
      report.note = kept.note;
      error = kept.error;
    } else if (error = SaveImageFile(platform.files, job.backup_file, image); !error) {
      report.backup = job.backup_file;
    }
    report.file_error = error ? error->Message() : "";
    return report.file_error;
  };
}

std::string DownloadDone(const TransferPlan& plan, const TransferResult& result) {
  if (!result.changed) return "already holds this image";
  if (!plan.verify) return "written (512 bytes)";
  if (result.rewrote)
    return "written and verified (512 bytes: the device had not kept what was not written, so "
           "all of it was written again)";
  if (result.written < kImageSize)
    return "written and verified (" + std::to_string(result.written) +
           (result.written == 1 ? " byte changed)" : " bytes changed)");
  return "written and verified (512 bytes)";
}

// The summary of a transfer that succeeded.
void NoteDone(FileStore& files, const PortJob& job, const std::string& device,
              const TransferResult& result, PortReport& report) {
  switch (job.plan.kind) {
    case TransferKind::Upload: {
      report.image = result.read;
      report.done = "read (512 bytes)";
      const std::string target = UploadTarget(job, device);
      if (target.empty() || target == "-") return;
      if (const std::optional<FileError> error = SaveImageFile(files, target, result.read)) {
        report.file_error = error->Message();
      } else {
        report.done = "read into " + target + " (512 bytes)";
      }
      return;
    }
    case TransferKind::Download:
      report.changed = result.changed;
      report.done = DownloadDone(job.plan, result);
      return;
    case TransferKind::Verify:
      report.done = "the device holds the file (512 bytes)";
      return;
  }
}
}  // namespace

PortReport RunPortJob(SerialPort& port, const JobPlatform& platform, const std::string& device,
                      const PortJob& job, const PhaseProgress& progress) {
  const int64_t start = platform.clock.NowMs();
  PortReport report;
  report.port = device;
  TransferPlan plan = job.plan;
  plan.open_attempts = 1;
  plan.keep_backup = KeepIn(platform, job, device, report);
  const TransferResult result = RunTransfer(port, device, plan, progress);
  report.notes = port.TakeNotes();
  report.failure = result.failure;
  if (!result.failure && result.backup_error.empty())
    NoteDone(platform.files, job, device, result, report);
  report.seconds = static_cast<double>(platform.clock.NowMs() - start) / 1000;
  return report;
}

PortReport RunOnPort(const JobPlatform& platform, const std::string& device, const PortJob& job,
                     const PhaseProgress& progress) {
  const std::vector<std::unique_ptr<SerialPort>> made = platform.ports({device}, job.force_open);
  return RunPortJob(*made.front(), platform, device, job, progress);
}

std::vector<PortReport> RunOnPorts(const std::vector<std::string>& ports, const PortJob& job,
                                   ProgressBoard& board, const JobPlatform& platform) {
  std::vector<PortReport> reports(ports.size());
  const std::vector<std::unique_ptr<SerialPort>> made = platform.ports(ports, job.force_open);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < ports.size(); ++i) {
    threads.emplace_back([&, i] {
      // The passes over the image, each from its beginning; opening and the
      // presence check have no addresses to count.
      const PhaseProgress progress = [&board, i](Phase phase, int address) {
        if (phase != Phase::Opening && phase != Phase::Checking)
          board.Update(i, PhaseName(phase), address);
      };
      reports[i] = RunPortJob(*made[i], platform, ports[i], job, progress);
    });
  }
  for (std::thread& t : threads) t.join();
  return reports;
}

}  // namespace qt77
