// What the device link needs of a serial port: open a device file at the
// fixed line settings, write bytes, see how many bytes are waiting, read one,
// wait for one against a deadline. The POSIX termios backend and the tests'
// fake port implement it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qt77 {

// How a wait for a received byte ended.
enum class WaitResult {
  Ready,    // at least one byte is waiting
  Timeout,  // the time ran out with the queue still empty
  Failed,   // a line error, or the port vanished
};

// OpenError() codes of the network ports that no errno says.
inline constexpr int kOpenErrorUnknownHost = -1;  // the host name is not known
inline constexpr int kOpenErrorNoTelnet = -2;     // the server does not speak Telnet
inline constexpr int kOpenErrorNoComPort = -3;    // it refuses serial port control
// Something that is no lock file stands at the port's lock file's name.
inline constexpr int kOpenErrorBadLock = -4;

// What a failed Open found out beyond its errno.
struct OpenRefusal {
  int error = 0;  // as OpenError()
  // EBUSY: the process holding the port, 0 when none is seen.
  int holder_pid = 0;
  std::string holder_name;
  // Processes that could not be looked into for holding the port (another
  // user's); -1 when the system hides them altogether.
  int unseen = 0;
  std::string group;  // EACCES: the group that owns the device file
  // kOpenErrorBadLock: the lock file's name and what stands there ("is a folder").
  std::string lock_file;
  std::string lock_problem;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens the device at 9600 8N1, raw, DTR up and RTS down, exclusively.
  virtual bool Open(const std::string& device) = 0;
  // The errno of the last failed Open (EBUSY for a port another program
  // holds, ENOTTY for a file that is no terminal); 0 when not known.
  virtual int OpenError() const { return 0; }
  // What is known of why the last Open failed.
  virtual OpenRefusal Refusal() const {
    OpenRefusal refusal;
    refusal.error = OpenError();
    return refusal;
  }
  // Warnings about the port found since the last call, each said once per
  // port (a USB adapter that will make transfers slow).
  virtual std::vector<std::string> TakeNotes() { return {}; }
  virtual void Close() = 0;  // errors ignored; closing a closed port does nothing
  // Writes every byte unchanged; false if any of them could not be written.
  virtual bool Write(std::string_view bytes) = 0;
  // Bytes waiting in the receive queue; -1 on a line error or a vanished port.
  virtual int Waiting() = 0;
  // The bytes that came in with the last byte read and are not read yet,
  // without asking the line again: whether a reply came alone. A port that
  // takes in only one byte at a time asks the line (Waiting).
  virtual int Pending() { return Waiting(); }
  // One byte 0..255 from the queue; -1 on error.
  virtual int ReadByte() = 0;
  // Returns Ready as soon as a byte is waiting (at once if one already is),
  // Timeout after timeout_ms without one, Failed at once on an error. Blocks
  // while it waits; never spins.
  virtual WaitResult WaitForByte(int timeout_ms) = 0;
};

// Makes the serial port that one transfer or test talks over; `force` opens
// a device that another program is seen holding. main() builds it, so that
// no command makes a port of its own and the tests can hand in theirs.
using SerialPortMaker = std::function<std::unique_ptr<SerialPort>(bool force)>;

}  // namespace qt77
