// A subcommand's transfer on one port through the transfer policy, and the
// threads that serve many ports at once.
#include "cli/port_jobs.h"

#include <filesystem>
#include <thread>

#include "cli/progress_board.h"
#include "storage/kept_image.h"

namespace qt77 {

TransferRequest RequestOn(const PortJob& job, const std::string& device) {
  TransferRequest request = job.request;
  request.port = device;
  if (request.kind != TransferKind::Upload) return request;
  if (job.output_is_folder)
    request.file = (std::filesystem::path(request.file) / (PortFileStem(device) + ".cfg")).string();
  request.save_to = request.file == "-" ? "" : request.file;
  return request;
}

PortReport RunPortJob(SerialPort& port, const JobPlatform& platform, const std::string& device,
                      const PortJob& job, const PhaseProgress& progress) {
  PortReport r{RequestOn(job, device), {}};
  r.report = RunJob(port, {platform.files, platform.clock, platform.setup, platform.backups},
                    r.request, progress);
  // The port's warnings (a slow USB adapter) go with its summary line.
  const std::vector<std::string> notes = port.TakeNotes();
  r.report.notes.insert(r.report.notes.begin(), notes.begin(), notes.end());
  return r;
}

PortReport RunOnPort(const JobPlatform& platform, const std::string& device, const PortJob& job,
                     const PhaseProgress& progress) {
  const std::vector<std::unique_ptr<SerialPort>> made = platform.ports({device}, job.force_open);
  return RunPortJob(*made.front(), platform, device, job, progress);
}

std::vector<PortReport> RunOnPorts(const std::vector<std::string>& ports, const PortJob& job,
                                   ProgressBoard& board, const JobPlatform& platform) {
  std::vector<PortReport> reports(ports.size());
  // One look for what holds the ports, one look at the backups folder.
  const std::vector<std::unique_ptr<SerialPort>> made = platform.ports(ports, job.force_open);
  BackupListing listing(platform.files, platform.setup.backup_folder);
  const JobPlatform shared{platform.files, platform.clock, platform.ports, platform.setup,
                           &listing};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < ports.size(); ++i) {
    threads.emplace_back([&, i] {
      // The passes over the image, each from its beginning; opening and the
      // presence check have no addresses to count.
      const PhaseProgress progress = [&board, i](Phase phase, int address) {
        if (phase != Phase::Opening && phase != Phase::Checking)
          board.Update(i, PhaseName(phase), address);
      };
      reports[i] = RunPortJob(*made[i], shared, ports[i], job, progress);
    });
  }
  for (std::thread& t : threads) t.join();
  return reports;
}

}  // namespace qt77
