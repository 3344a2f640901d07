// The one transfer both faces run: open the port, check for the device, then
// read (upload, verify) or keep a backup, write and read back (download),
// every phase ending with the quiet window, and "Q" after a transfer that
// succeeded. The menu's U and D and every device subcommand describe what
// they want as a TransferPlan and get a TransferResult back; progress comes
// through one callback, which each face draws in its own way.
#pragma once

#include <functional>
#include <string>

#include "device/engine.h"

namespace qt77 {

enum class TransferKind { Upload, Download, Verify };

// Where a transfer is. Opening is never reported; it is the phase a result
// names when the port did not open.
enum class Phase { Opening, Checking, Reading, Backup, Writing, Verifying };

// The kind's word: "upload", "download", "verify".
const char* KindName(TransferKind kind);

// The phase's word on the command line's progress lines ("writing").
const char* PhaseName(Phase phase);

// (phase, kNoAddress) as a phase begins; (phase, n) once image address n is
// done.
using PhaseProgress = std::function<void(Phase phase, int address)>;

// Keeps the device's old image before anything is written: true when it is
// kept (else the download writes nothing; the keeper knows why).
using BackupKeeper = std::function<bool(const ImageBytes& image)>;

struct TransferPlan {
  TransferKind kind = TransferKind::Upload;
  ImageBytes image{};     // download and verify: what the device should hold
  int open_attempts = 1;  // opens tried back to back before giving up
  bool backup = false;    // download: read the device's image and keep it first
  BackupKeeper keep_backup;
  bool verify = false;  // download: read the image back after "S" and compare
  // Download with backup and verify: write only the addresses where the
  // backup read differs from `image`, and nothing (no backup kept either)
  // where it does not differ at all.
  bool only_changes = false;
  StopRequest stop;  // asked before every step
  // How often "R" or "W" is sent again when its reply did not come in time
  // (0 to kMaxRetries).
  int retries = 0;
};

struct TransferResult {
  Outcome failure;               // nullopt: the transfer was done and closed with "Q"
  bool backup_refused = false;   // the keeper did not keep the backup: nothing was written
  Phase phase = Phase::Opening;  // the phase the transfer ended in
  ImageBytes read{};             // the image of the last read (upload, backup, verify)
  bool changed = true;           // download: false when the device already held the image
  int written = 0;               // download: how many addresses were written last
  // Only the changes were written, but the read-back differed where nothing
  // was written: the whole image was then written and read back.
  bool rewrote = false;
  int retries = 0;  // how many commands were sent again
};

// Runs `plan` on `device` over `port`; the port is closed again either way.
TransferResult RunTransfer(SerialPort& port, const std::string& device, const TransferPlan& plan,
                           const PhaseProgress& progress = {});

}  // namespace qt77
