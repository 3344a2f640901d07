// The serial port on a Linux device file through termios: raw 9600 8N1,
// exclusive, with waits that block in poll() and fail at once when the
// port goes away.
#pragma once

#include <memory>
#include <string>

#include "platform/serial_port.h"

namespace qt77 {

class PosixSerialPort : public SerialPort {
 public:
  PosixSerialPort();
  ~PosixSerialPort() override;
  PosixSerialPort(const PosixSerialPort&) = delete;
  PosixSerialPort& operator=(const PosixSerialPort&) = delete;

  bool Open(const std::string& device) override;
  int OpenError() const override { return open_error_; }
  void Close() override;
  bool Write(std::string_view bytes) override;
  int Waiting() override;
  int Pending() override;
  int ReadByte() override;
  WaitResult WaitForByte(int timeout_ms) override;

 private:
  struct SavedSettings;  // the line settings found at open, put back at close
  bool Configure();
  bool FailOpen(int error);  // closes the half-opened port; false
  bool WaitWritable(int timeout_ms);
  void NoteError();
  // One read of what has come into received_; false when nothing came
  // (`failed` then tells an error from an empty queue). After poll() said
  // the port is readable, reading nothing means it hung up.
  bool Fill(bool after_poll, bool* failed = nullptr);
  static constexpr size_t kReadChunk = 64;  // marks the port vanished when errno says it went away

  int fd_ = -1;
  int open_error_ = 0;
  bool vanished_ = false;  // the port reported a hang-up or an I/O error
  std::string received_;   // bytes read from the port and not yet taken
  std::unique_ptr<SavedSettings> saved_;
};

}  // namespace qt77
