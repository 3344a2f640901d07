// A subcommand's transfer on one port through the transfer policy, and the
// threads that serve many ports at once.
#include "cli/port_jobs.h"

#include <thread>

#include "cli/progress_board.h"
#include "storage/kept_image.h"

namespace qt77 {

std::string SavedFileIn(const std::string& folder, const std::string& stem) {
  if (folder.empty()) return stem + ".cfg";
  return folder + (folder.back() == '/' ? "" : "/") + stem + ".cfg";
}

TransferRequest RequestOn(const PortJob& job, const std::string& device) {
  TransferRequest request = job.request;
  request.port = device;
  if (request.kind != TransferKind::Upload) return request;
  if (job.output_is_folder) request.file = SavedFileIn(request.file, PortFileStem(device));
  request.save_to = request.file == "-" ? "" : request.file;
  return request;
}

namespace {
// The letter of the step a phase is at, for a failure that names it.
char StepLetterOf(Phase phase) {
  switch (phase) {
    case Phase::Opening:
      return 0;
    case Phase::Checking:
      return 'E';
    case Phase::Writing:
      return 'W';
    case Phase::Reading:
    case Phase::Backup:
    case Phase::Verifying:
      break;
  }
  return 'R';
}

// Where a port's transfer is, for an error that ends it there.
struct Whereabouts {
  Phase phase = Phase::Opening;
  int address = kNoAddress;
};

// The report of a port's job that an exception ended: that port fails with
// the error's message, and the other ports go on.
PortReport EndedByError(TransferRequest request, const Whereabouts& at, std::string what) {
  PortReport r{std::move(request), {}};
  r.report.phase = at.phase;
  r.report.failure = Unexpected{at.address, StepLetterOf(at.phase), std::move(what)};
  return r;
}

// Runs `job` and turns any exception out of it into the port's failure.
template <typename Job>
PortReport Guarded(const TransferRequest& request, const Whereabouts& at, Job job) {
  try {
    return job();
  } catch (const std::exception& e) {
    return EndedByError(request, at, e.what());
  } catch (...) {
    return EndedByError(request, at, "an error without a message");
  }
}
}  // namespace

PortReport RunPortJob(SerialPort& port, const JobPlatform& platform, const std::string& device,
                      const PortJob& job, const PhaseProgress& progress) {
  Whereabouts at;
  const PhaseProgress noted = [&at, &progress](Phase phase, int address) {
    at = {phase, address};
    if (progress) progress(phase, address);
  };
  const TransferRequest request = RequestOn(job, device);
  PortReport r = Guarded(request, at, [&] {
    return PortReport{request, RunJob(port, platform.services, request, noted)};
  });
  if (r.report.failure && std::holds_alternative<Unexpected>(*r.report.failure)) port.Close();
  // The port's warnings (a slow USB adapter) go with its summary line.
  const std::vector<std::string> notes = port.TakeNotes();
  r.report.notes.insert(r.report.notes.begin(), notes.begin(), notes.end());
  return r;
}

PortReport RunOnPort(const JobPlatform& platform, const std::string& device, const PortJob& job,
                     const PhaseProgress& progress) {
  return Guarded(RequestOn(job, device), {}, [&] {
    const std::vector<std::unique_ptr<SerialPort>> made = platform.ports({device}, job.force_open);
    return RunPortJob(*made.front(), platform, device, job, progress);
  });
}

std::vector<PortReport> RunOnPorts(const std::vector<std::string>& ports, const PortJob& job,
                                   ProgressBoard& board, const JobPlatform& platform) {
  std::vector<PortReport> reports(ports.size());
  // One look for what holds the ports, one look at the backups folder.
  std::vector<std::unique_ptr<SerialPort>> made;
  try {
    made = platform.ports(ports, job.force_open);
  } catch (const std::exception& e) {
    for (size_t i = 0; i < ports.size(); ++i)
      reports[i] = EndedByError(RequestOn(job, ports[i]), {}, e.what());
    return reports;
  }
  BackupListing listing(platform.services.files, platform.services.setup.backup_folder);
  JobPlatform shared = platform;
  shared.services.backups = &listing;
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
