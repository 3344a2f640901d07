// What the device link needs of a serial port: open a device file at the
// fixed line settings, write bytes, see how many bytes are waiting, read one,
// wait for one against a deadline. The POSIX termios backend and the tests'
// fake port implement it.
#pragma once

#include <string>
#include <string_view>

namespace qt77 {

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens the device at 9600 8N1, raw, DTR up and RTS down, exclusively.
  virtual bool Open(const std::string& device) = 0;
  virtual void Close() = 0;  // errors ignored; closing a closed port does nothing
  virtual bool Write(std::string_view bytes) = 0;
  // Bytes waiting in the receive queue; -1 on a line error or a vanished port.
  virtual int Waiting() = 0;
  // One byte 0..255 from the queue; -1 on error.
  virtual int ReadByte() = 0;
  // Returns true as soon as a byte is waiting, false after timeout_ms without
  // one or on an error. Never spins.
  virtual bool WaitForByte(int timeout_ms) = 0;
};

}  // namespace qt77
