// The serial port on a Linux device file through termios.
#pragma once

#include "platform/serial_port.h"

namespace qt77 {

class PosixSerialPort : public SerialPort {
 public:
  ~PosixSerialPort() override;
  bool Open(const std::string& device) override;
  void Close() override;
  bool Write(std::string_view bytes) override;
  int Waiting() override;
  int ReadByte() override;
  bool WaitForByte(int timeout_ms) override;

 private:
  int fd_ = -1;
};

}  // namespace qt77
