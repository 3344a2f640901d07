// The serial port that the name picks: tcp:// and rfc2217:// names reach a
// serial server over the network, every other name is a device file. The
// faces open ports by name only, whichever backend serves it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/net_port.h"
#include "platform/posix/posix_serial.h"

namespace qt77 {

class NamedPort : public SerialPort {
 public:
  explicit NamedPort(PosixPortOptions options = {}) : device_file_(std::move(options)) {}

  bool Open(const std::string& device) override;
  int OpenError() const override { return active_->OpenError(); }
  OpenRefusal Refusal() const override { return active_->Refusal(); }
  std::vector<std::string> TakeNotes() override { return device_file_.TakeNotes(); }
  void Close() override { active_->Close(); }
  bool Write(std::string_view bytes) override { return active_->Write(bytes); }
  int Waiting() override { return active_->Waiting(); }
  int ReadByte() override { return active_->ReadByte(); }
  WaitResult WaitForByte(int timeout_ms) override { return active_->WaitForByte(timeout_ms); }

 private:
  PosixSerialPort device_file_;
  NetSerialPort network_;
  SerialPort* active_ = &device_file_;
};

// A port of its own for each transfer, as the SerialPortMaker of the faces.
inline std::unique_ptr<SerialPort> MakeNamedPort(bool force) {
  PosixPortOptions options;
  options.force = force;
  return std::make_unique<NamedPort>(std::move(options));
}

}  // namespace qt77
