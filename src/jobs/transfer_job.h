// The transfer policy, once for both faces: a request (what to do, on which
// port, with which choices) and the services become a transfer on the wire
// and a typed report. Here the only-changes rule is decided, the device's
// old image is kept through storage/ (a typed failure when it is not), an
// upload's image is saved, and every finished transfer passes through the
// one hook of the run. The menu's U and D and every device subcommand run
// their transfers here and only render the report.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/line_trace.h"
#include "device/transfer_plan.h"
#include "jobs/transfer_settings.h"
#include "platform/file_error.h"
#include "platform/file_store.h"

namespace qt77 {

class BackupListing;
class Clock;

struct TransferRequest {
  TransferKind kind = TransferKind::Upload;
  std::string port;    // the device file or network port
  ImageBytes image{};  // download and verify: what the device should hold
  // The configuration file the transfer is about, as the user named it:
  // download's and verify's source, upload's output ("-": standard
  // output); empty for the menu's transfers.
  std::string file;
  // Upload: where the image read is saved; empty: nowhere (the face takes
  // it from the report).
  std::string save_to;
  TransferChoices choices;  // download: backup, verify, backups kept
  bool write_all = false;   // download: write every address, not only those that differ
  std::string backup_file;  // download: keep the old image here, not in the backups folder
  int open_attempts = 1;    // the face's: opens tried back to back
  int retries = 0;          // the subcommands': "R" or "W" sent again after no reply in time
  // A verify that stands for download --dry-run: recorded as a "dry-run",
  // whose differences are its finding, not a failure.
  bool dry_run = false;
  StopRequest stop;  // asked before every step
};

// The device's old image could not be kept; nothing was written.
struct BackupNotKept {
  FileError error;
};

struct TransferReport {
  Outcome failure;  // nullopt: the transfer was done and closed with "Q"
  std::optional<BackupNotKept> backup_not_kept;
  std::optional<FileError> not_saved;  // upload: the image could not be saved
  Phase phase = Phase::Opening;        // the phase the transfer ended in
  ImageBytes read{};                   // the image of the last read (upload, backup, verify)
  bool changed = true;                 // download: false when the device already held the image
  int written = 0;                     // download: how many addresses were written last
  bool rewrote = false;                // only the changes were written, then all of it again
  int retries = 0;                     // commands sent again after no reply in time
  bool verified = false;               // download: read back and found the same
  std::string backup;                  // where the device's old image was kept
  std::string backup_note;             // an old backup that could not be removed
  double seconds = 0;                  // from the start to the port's closing
  std::vector<std::string> notes;      // warnings (a slow USB adapter, a history not kept)
  // The first file the record of the transfer could not be written to (the
  // history, the log); the transfer itself is not failed by it.
  std::optional<FileError> record_not_kept;
};

// The file failure of a report (the backup not kept, the upload not
// saved), or nullptr.
const FileError* FileFailureOf(const TransferReport& report);
// Whether the transfer did all it was asked to.
bool Succeeded(const TransferReport& report);

// Every finished transfer passes through it, from any thread of the run.
using FinishedHook = std::function<void(const TransferRequest&, const TransferReport&)>;

// The USB adapter behind a port, as far as the machine tells; empty where
// it tells nothing (a built-in port, a pseudo-terminal, a network port).
struct BoardIdentity {
  std::string by_id;   // /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3T9Q-if00-port0
  std::string serial;  // A10K3T9Q
  std::string usb_id;  // 0403:6001
};
using BoardLookup = std::function<BoardIdentity(const std::string& port)>;

// The history a record is a line of: history.jsonl in the state folder, one
// older file kept beside it.
struct HistorySetup {
  std::string file;  // empty: no history kept
  long long rotate_at = kDefaultHistoryBytes;
  std::string log;   // --log FILE: the same lines there too; empty: none
  std::string host;  // the machine's name, as each record gives it
};

// What a face hands every transfer of its run besides the port.
struct JobSetup {
  std::string backup_folder;  // where backups are kept; empty: nowhere (HOME is not set)
  BoardLookup board;          // empty: every port is known by its name alone
  HistorySetup history;
  FinishedHook finished;  // also told of every finished transfer; empty: nothing more is done
  TraceSource trace;      // the trace of the line by port; empty: none
};

struct JobServices {
  FileStore& files;
  Clock& clock;
  const JobSetup& setup;
  // The backups folder as listed once for all the ports of one command;
  // nullptr: the transfer looks at the folder itself.
  BackupListing* backups = nullptr;
};

// Runs `request` over `port` (closed again either way), with progress
// through `progress`; then the record of the transfer goes to the history
// and the log, and the report to the setup's hook. A board known by its
// adapter's serial number keeps its backups under that name, wherever it is
// plugged in.
TransferReport RunJob(SerialPort& port, const JobServices& services, const TransferRequest& request,
                      const PhaseProgress& progress = {});

}  // namespace qt77
