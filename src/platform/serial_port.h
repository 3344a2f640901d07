// What the device link needs of a serial port: open a device file at the
// fixed line settings, write bytes, see how many bytes are waiting, read one,
// wait for one against a deadline. The POSIX termios backend, the network
// ports and the tests' fake port implement it; the faces get their ports by
// name from what app/ hands in (a maker for a command's ports, or one port
// of each kind for the menu).
#pragma once

#include <functional>
#include <memory>
#include <optional>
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

// Refusal codes of the network ports that no errno says.
inline constexpr int kOpenErrorUnknownHost = -1;  // the host name is not known
inline constexpr int kOpenErrorNoTelnet = -2;     // the server does not speak Telnet
inline constexpr int kOpenErrorNoComPort = -3;    // it refuses serial port control
// Something that is no lock file stands at the port's lock file's name.
inline constexpr int kOpenErrorBadLock = -4;
// The server sends more than a serial line would, or breaks the Telnet
// protocol, or will not give an 8-bit line both ways.
inline constexpr int kOpenErrorFlood = -5;
inline constexpr int kOpenErrorProtocol = -6;
inline constexpr int kOpenErrorNoBinary = -7;

// What broke a line beyond its going away: a server that sends more than
// the receive queue holds, or that breaks its protocol.
enum class LineTrouble { None, Flood, Protocol };

// Why an Open refused, and what it found out beyond the errno.
struct OpenRefusal {
  // The errno (EBUSY for a port another program holds, ENOTTY for a file
  // that is no terminal) or a network code above; 0 when not known.
  int error = 0;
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

// What an Open did: true when the port is open, else the refusal says why.
struct [[nodiscard]] OpenResult {
  std::optional<OpenRefusal> refusal;
  explicit operator bool() const { return !refusal; }
};

// The refusal of an Open that failed with `error` and found out nothing more.
inline OpenResult RefusedWith(int error) {
  OpenRefusal refusal;
  refusal.error = error;
  return {refusal};
}

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens the device at 9600 8N1, raw, DTR up and RTS down, exclusively;
  // a refusal says why it did not.
  virtual OpenResult Open(const std::string& device) = 0;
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
  // Why the line failed, when it did for more than going away.
  virtual LineTrouble Trouble() const { return LineTrouble::None; }
  // From now on a wait of this port (an open's included) also ends, within
  // half a second, once `stop` says so; an empty `stop` ends that.
  virtual void EndWaitsWhen(std::function<bool()> stop) { (void)stop; }
};

// Makes the serial ports that one command talks over: one for each of
// `names`, in their order, each of the kind its name picks (a device file,
// tcp://, rfc2217://); `force` opens a device that another program is seen
// holding. What holds the device files among the names is looked for once,
// for all of them. app/ builds it, so that no command makes a port of its
// own and the tests can hand in theirs.
using SerialPortMaker = std::function<std::vector<std::unique_ptr<SerialPort>>(
    const std::vector<std::string>& names, bool force)>;

// A maker of one port per name from `make`, for ports that need nothing of
// their names before they open (the tests' fakes).
template <typename Make>
SerialPortMaker OnePortPerName(Make make) {
  return [make](const std::vector<std::string>& names, bool force) {
    std::vector<std::unique_ptr<SerialPort>> ports;
    for (size_t i = 0; i < names.size(); ++i) ports.push_back(make(force));
    return ports;
  };
}

// The ports of a face that talks over one port at a time (the menu): for
// each name the port of the kind it picks, the same one every time.
class SerialPorts {
 public:
  virtual ~SerialPorts() = default;
  virtual SerialPort& For(const std::string& name) = 0;
};

// One port for every name: the tests' fake, or a single backend.
class OnePort : public SerialPorts {
 public:
  explicit OnePort(SerialPort& port) : port_(port) {}
  SerialPort& For(const std::string&) override { return port_; }

 private:
  SerialPort& port_;
};

}  // namespace qt77
