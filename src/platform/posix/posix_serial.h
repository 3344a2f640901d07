// The serial port on a Linux device file through termios: raw 9600 8N1,
// exclusive, with waits that block in poll() and fail at once when the
// port goes away.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/posix/port_holder.h"
#include "platform/posix/serial_system.h"
#include "platform/posix/uucp_lock.h"
#include "platform/serial_port.h"

namespace qt77 {

struct PosixPortOptions {
  // Opens even when another process is seen holding the device open (the
  // locks of other serial programs are honoured still), and goes on without
  // a lock file when something that is no lock stands at its name.
  bool force = false;
  std::vector<std::string> lock_folders = DefaultLockFolders();
  SerialSystem* system = nullptr;  // nullptr: the system's own calls
  // What holds the device, looked for already by the one who made the port
  // (once for all the ports of a command): the first Open takes it instead
  // of looking through the process table again.
  std::optional<HolderLookup> holders = std::nullopt;
};

class PosixSerialPort : public SerialPort {
 public:
  explicit PosixSerialPort(PosixPortOptions options = {});
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  OpenResult Open(const std::string& device) override;
  std::vector<std::string> TakeNotes() override;
  void Close() override;
  bool Write(std::string_view bytes) override;
  int Waiting() override;
  int Pending() override;
  int ReadByte() override;
  WaitResult WaitForByte(int timeout_ms) override;

 private:
  struct SavedSettings;                     // the line settings found at open, put back at close
  bool TryOpen(const std::string& device);  // false: refusal_ says why
  bool RefusedByHolder(const std::string& device);
  // The last open's note that other users' processes could not be looked
  // into, said when that open went unanswered; then forgotten.
  void SettleUnseenNote();
  bool Configure();
  bool FailOpen(int error, const std::string& device);  // closes the half-opened port; false
  void ReleaseThenClose();                              // the lock file, then the descriptor
  void RequestLowLatency(const std::string& device);
  void RestoreDriverFlags();
  void Note(const std::string& text);  // once per port
  bool WaitWritable(int timeout_ms);
  void NoteError();
  // One read of what has come into received_; false when nothing came
  // (`failed` then tells an error from an empty queue). After poll() said
  // the port is readable, reading nothing means it hung up.
  bool Fill(bool after_poll, bool* failed = nullptr);
  static constexpr size_t kReadChunk = 64;  // marks the port vanished when errno says it went away

  SerialSystem own_system_;
  SerialSystem& system_;
  bool force_;
  std::optional<HolderLookup> holders_;  // looked for already; taken by the next Open
  UucpLock lock_;
  int fd_ = -1;
  OpenRefusal refusal_;
  std::vector<std::string> notes_;  // not yet taken
  std::set<std::string> noted_;     // every note said so far
  bool vanished_ = false;           // the port reported a hang-up or an I/O error
  std::string received_;            // bytes read from the port and not yet taken
  std::unique_ptr<SavedSettings> saved_;
  // The processes not looked into at the last open; said when the port is
  // refused as busy, or when the device opened and never answered.
  std::string unseen_note_;
  bool opened_ = false;    // the last open succeeded
  bool asked_ = false;     // and a command went out
  bool answered_ = false;  // and a byte came after it
};

}  // namespace qt77
