// A request run as a transfer: the plan the request makes, the backup kept
// and the upload saved through storage/, the report, and the hook.
#include "jobs/transfer_job.h"

#include "device/failure.h"
#include "jobs/history.h"
#include "platform/clock.h"
#include "storage/image_file.h"
#include "storage/kept_image.h"

namespace qt77 {

namespace {
// The names a board's backups go by: its adapter's serial number when the
// port has one (and its port's name, which its older backups went by),
// else its port's name.
std::vector<std::string> BackupStems(const TransferRequest& request, const BoardIdentity& board) {
  if (board.serial.empty()) return {PortFileStem(request.port)};
  return {SerialFileStem(board.serial), PortFileStem(request.port)};
}

// Keeps the device's old image where the request says, noting in `report`
// where it went or why it did not.
BackupKeeper KeepInto(const JobServices& services, const TransferRequest& request,
                      const BoardIdentity& board, TransferReport& report) {
  return [&services, &request, &board, &report](const ImageBytes& image) {
    if (!request.backup_file.empty()) {
      if (std::optional<FileError> error =
              SaveImageFile(services.files, request.backup_file, image))
        report.backup_not_kept = BackupNotKept{*error};
      else
        report.backup = request.backup_file;
      return !report.backup_not_kept;
    }
    const KeptImage kept = KeepBackupImage(
        services.files, services.setup.backup_folder, BackupStems(request, board), image,
        services.clock.CalendarTime(), request.choices.backups_kept, services.backups);
    report.backup = kept.path;
    report.backup_note = kept.note;
    if (kept.error) report.backup_not_kept = BackupNotKept{*kept.error};
    return !report.backup_not_kept;
  };
}

// The plan of the request. With both reads only what differs is written,
// unless the request asks for every address.
TransferPlan PlanOf(const JobServices& services, const TransferRequest& request,
                    const BoardIdentity& board, TransferReport& report) {
  TransferPlan plan;
  plan.kind = request.kind;
  plan.image = request.image;
  plan.open_attempts = request.open_attempts;
  plan.stop = request.stop;
  plan.retries = request.retries;
  if (request.kind != TransferKind::Download) return plan;
  plan.backup = request.choices.backup;
  plan.verify = request.choices.verify;
  plan.only_changes = plan.backup && plan.verify && !request.write_all;
  plan.keep_backup = KeepInto(services, request, board, report);
  return plan;
}

void TakeResult(const TransferRequest& request, const TransferResult& result,
                TransferReport& report) {
  report.failure = result.failure;
  report.phase = result.phase;
  report.read = result.read;
  report.changed = result.changed;
  report.written = result.written;
  report.rewrote = result.rewrote;
  report.retries = result.retries;
  const bool done = !result.failure && !result.backup_refused;
  report.verified = done && (request.kind == TransferKind::Verify ||
                             (request.kind == TransferKind::Download && request.choices.verify));
}

// The transfer over `port` as it is, or over a tracing port with each
// phase marked and flushed when the setup traces this port.
TransferResult Transfer(SerialPort& port, const JobServices& services,
                        const TransferRequest& request, const TransferPlan& plan,
                        const PhaseProgress& progress) {
  LineTrace* trace = services.setup.trace ? services.setup.trace(request.port) : nullptr;
  if (trace == nullptr) return RunTransfer(port, request.port, plan, progress);
  TracingPort traced(port, *trace);
  const PhaseProgress marked = [trace, &progress](Phase phase, int address) {
    if (address == kNoAddress) {
      trace->Flush();
      trace->Mark(PhaseName(phase));
    }
    if (progress) progress(phase, address);
  };
  TransferResult result = RunTransfer(traced, request.port, plan, marked);
  // What failed the transfer ends its trace, after the line's last bytes.
  if (result.failure) {
    trace->Mark("failed: " + Describe(*result.failure, LineKindOf(request.port)));
    trace->Flush();
  }
  return result;
}
}  // namespace

const FileError* FileFailureOf(const TransferReport& report) {
  if (report.backup_not_kept) return &report.backup_not_kept->error;
  if (report.not_saved) return &*report.not_saved;
  return nullptr;
}

bool Succeeded(const TransferReport& report) {
  return !report.failure && FileFailureOf(report) == nullptr;
}

namespace {
// The one place every finished transfer passes through: its record goes
// to the history and the log (a record not kept is a warning, never a
// failed transfer), then the report to the face's own hook.
void Finish(const JobServices& services, const TransferRequest& request, const BoardIdentity& board,
            TransferReport& report) {
  const HistorySetup& history = services.setup.history;
  if (!history.file.empty() || !history.log.empty()) {
    const std::string line =
        RecordLine(request, report, board, history.host, services.clock.CalendarTime());
    for (const FileError& error : KeepRecord(services.files, history, line)) {
      report.notes.push_back("qt77-config: the transfer's record was not kept: " + error.Message());
      if (!report.record_not_kept) report.record_not_kept = error;
    }
  }
  if (services.setup.finished) services.setup.finished(request, report);
}
}  // namespace

TransferReport RunJob(SerialPort& port, const JobServices& services, const TransferRequest& request,
                      const PhaseProgress& progress) {
  const int64_t start = services.clock.NowMs();
  const BoardIdentity board =
      services.setup.board ? services.setup.board(request.port) : BoardIdentity{};
  TransferReport report;
  const TransferResult result =
      Transfer(port, services, request, PlanOf(services, request, board, report), progress);
  TakeResult(request, result, report);
  if (Succeeded(report) && request.kind == TransferKind::Upload && !request.save_to.empty())
    report.not_saved = SaveImageFile(services.files, request.save_to, report.read);
  report.seconds = static_cast<double>(services.clock.NowMs() - start) / 1000;
  Finish(services, request, board, report);
  return report;
}

}  // namespace qt77
