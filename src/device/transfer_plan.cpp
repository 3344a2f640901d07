// The choreography of a transfer, once for both faces.
#include "device/transfer_plan.h"

#include <algorithm>

namespace qt77 {

namespace {
struct Run {
  SerialPort& port;
  const TransferPlan& plan;
  const PhaseProgress& progress;
  TransferResult result;
  Retries retries;  // the plan's, and how many were used
};

void Begin(Run& run, Phase phase) {
  run.result.phase = phase;
  if (run.progress) run.progress(phase, kNoAddress);
}

Progress AddressesIn(const Run& run, Phase phase) {
  if (!run.progress) return {};
  return [&run, phase](int address) { run.progress(phase, address); };
}

// Reads the whole image in `phase`. The line must then stay quiet: a byte
// after the last reply is a reply that came twice, and every byte read
// since its copy is one address off.
bool ReadPhase(Run& run, Phase phase) {
  Begin(run, phase);
  ReadResult read = ReadImage(run.port, AddressesIn(run, phase), run.plan.stop, &run.retries);
  run.result.read = read.image;
  run.result.failure = read.failure ? read.failure : AwaitQuiet(run.port, 'R', kImageSize - 1);
  return !run.result.failure;
}

std::vector<int> DifferingAddresses(const ImageBytes& device, const ImageBytes& image) {
  std::vector<int> addresses;
  for (const Difference& d : Compare(device, image).differences) addresses.push_back(d.address);
  return addresses;
}

// "K", the addresses, "S", then the quiet window.
bool WritePhase(Run& run, const std::vector<int>& addresses) {
  Begin(run, Phase::Writing);
  run.result.written = static_cast<int>(addresses.size());
  run.result.failure =
      WriteAddresses(run.port, run.plan.image, addresses, AddressesIn(run, Phase::Writing),
                     run.plan.stop, &run.retries);
  if (!run.result.failure) run.result.failure = AwaitQuiet(run.port, 'S', kNoAddress);
  return !run.result.failure;
}

void VerifyPhase(Run& run) {
  if (!ReadPhase(run, Phase::Verifying)) return;
  Mismatch mismatch = Compare(run.result.read, run.plan.image);
  if (!mismatch.differences.empty()) run.result.failure = std::move(mismatch);
}

bool KeepBackup(Run& run) {
  run.result.backup_refused = run.plan.keep_backup && !run.plan.keep_backup(run.result.read);
  return !run.result.backup_refused;
}

// A read-back that differs where nothing was written: the device did not
// keep what it held across "K".
bool LostUnwritten(const TransferResult& result, const std::vector<int>& written) {
  const auto* mismatch = result.failure ? std::get_if<Mismatch>(&*result.failure) : nullptr;
  if (mismatch == nullptr) return false;
  for (const Difference& d : mismatch->differences) {
    if (!std::binary_search(written.begin(), written.end(), d.address)) return true;
  }
  return false;
}

// With both reads the backup read tells what to write: only what differs,
// or nothing. A read-back that differs where nothing was written falls back
// to writing and reading back the whole image.
void Download(Run& run) {
  const bool partial = run.plan.only_changes && run.plan.backup && run.plan.verify;
  std::vector<int> addresses = EveryAddress();
  if (run.plan.backup) {
    if (!ReadPhase(run, Phase::Backup)) return;
    if (partial) addresses = DifferingAddresses(run.result.read, run.plan.image);
    run.result.changed = !addresses.empty();
    if (!run.result.changed || !KeepBackup(run)) return;
  }
  if (!WritePhase(run, addresses)) return;
  if (!run.plan.verify) return;
  VerifyPhase(run);
  if (!partial || !LostUnwritten(run.result, addresses)) return;
  run.result.rewrote = true;
  if (WritePhase(run, EveryAddress())) VerifyPhase(run);
}

// A step that failed as a stop was asked failed for the stop: a wait that
// the stop request cut short looks like a silent device.
Outcome StoppedAt(Outcome failure, const StopRequest& stop) {
  if (!failure || std::holds_alternative<Interrupted>(*failure) ||
      std::holds_alternative<Mismatch>(*failure) || !stop || !stop())
    return failure;
  const char command = CommandOf(*failure);
  return Interrupted{AddressOf(*failure), command != 0 ? command : 'E'};
}

void Serve(Run& run) {
  switch (run.plan.kind) {
    case TransferKind::Upload:
      ReadPhase(run, Phase::Reading);
      break;
    case TransferKind::Download:
      Download(run);
      break;
    case TransferKind::Verify:
      VerifyPhase(run);
      break;
  }
}
}  // namespace

const char* KindName(TransferKind kind) {
  switch (kind) {
    case TransferKind::Upload:
      return "upload";
    case TransferKind::Download:
      return "download";
    case TransferKind::Verify:
      return "verify";
  }
  return "";
}

const char* PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Opening:
      return "opening";
    case Phase::Checking:
      return "checking";
    case Phase::Reading:
      return "reading";
    case Phase::Backup:
      return "backup";
    case Phase::Writing:
      return "writing";
    case Phase::Verifying:
      return "verifying";
  }
  return "";
}

TransferResult RunTransfer(SerialPort& port, const std::string& device, const TransferPlan& plan,
                           const PhaseProgress& progress) {
  Run run{port, plan, progress, {}, {plan.retries, 0}};
  // A stop request ends the port's waits too, not only the steps between.
  port.EndWaitsWhen(plan.stop);
  run.result.failure = OpenDevice(port, device, plan.open_attempts);
  if (!run.result.failure) {
    Begin(run, Phase::Checking);
    run.result.failure = Ping(port).failure;
  }
  if (!run.result.failure) Serve(run);
  run.result.failure = StoppedAt(run.result.failure, plan.stop);
  // "Q" tells the device that a transfer ended as it should, so it follows
  // only a transfer that succeeded. A read-back that differs is a failed
  // transfer like any other (the device does not hold what it should, or
  // not what the file says), and it is not closed either: whatever the
  // device makes of "Q", it never takes it after a transfer that went wrong,
  // and a trace of the line tells a good transfer from a bad one by it.
  if (!run.result.failure && !run.result.backup_refused) CloseTransfer(port);
  port.Close();
  port.EndWaitsWhen({});
  run.result.retries = run.retries.used;
  return run.result;
}

}  // namespace qt77
