// A serial port reached over the network through a serial server such as
// ser2net: tcp://HOST:PORT carries the bytes raw, rfc2217://HOST:PORT speaks
// Telnet with the COM-PORT-CONTROL option, which sets the far side's line
// to 9600 8N1 and needs every 255 byte in the data doubled.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/reply_delay.h"
#include "platform/net/telnet_stream.h"
#include "platform/net_name.h"
#include "platform/serial_port.h"

namespace qt77 {

class NetSerialPort : public SerialPort {
 public:
  NetSerialPort();
  ~NetSerialPort() override;
  NetSerialPort(const NetSerialPort&) = delete;
  NetSerialPort& operator=(const NetSerialPort&) = delete;

  OpenResult Open(const std::string& device) override;
  void Close() override;
  bool Write(std::string_view bytes) override;
  int Waiting() override;
  // What has come and is not read yet, without a look at the socket.
  int Pending() override;
  int ReadByte() override;  // constant time
  WaitResult WaitForByte(int timeout_ms) override;
  LineTrouble Trouble() const override;
  void EndWaitsWhen(std::function<bool()> stop) override { stop_ = std::move(stop); }
  // Says once that the server holds replies back, when they all came late.
  std::vector<std::string> TakeNotes() override;

 private:
  using SteadyClock = std::chrono::steady_clock;
  bool Reach(const std::string& device);  // false: open_error_ says why
  bool Connect(const NetAddress& address);
  bool ConnectTo(const void* address, unsigned length, int family);
  bool Negotiate();
  bool FailOpen(int error);
  int SetUpError(int error) const;
  bool SendRaw(std::string_view bytes);
  // poll() for `events` until the deadline, a stop request (0) or an error.
  int AwaitSocket(short events, SteadyClock::time_point deadline);
  // Takes what has come without waiting; false when the connection ended.
  bool Pump();
  // Waits until `done` holds, `ms` pass or a stop is asked; false on a
  // dropped connection or a broken stream.
  template <typename Done>
  bool PumpUntil(int ms, Done done);
  bool Stopped() const { return stop_ && stop_(); }

  int fd_ = -1;
  int open_error_ = 0;
  bool telnet_ = false;
  bool closed_ = false;  // the far side ended the connection, it broke, or the stream did
  std::unique_ptr<ReceiveQueue> queue_;
  TelnetDecoder decoder_;  // raw or Telnet: the queue's bound and the stream's fault
  std::function<bool()> stop_;
  std::string device_;  // the port's name, for its note
  ReplyDelays delays_;  // how late the replies come
  bool noted_ = false;  // the note on late replies was said
};

}  // namespace qt77
