// A serial port reached over the network through a serial server such as
// ser2net: tcp://HOST:PORT carries the bytes raw, rfc2217://HOST:PORT speaks
// Telnet with the COM-PORT-CONTROL option, which sets the far side's line
// to 9600 8N1 and needs every 255 byte in the data doubled.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/net/reply_delay.h"
#include "platform/net_name.h"
#include "platform/serial_port.h"

namespace qt77 {

class NetSerialPort : public SerialPort {
 public:
  NetSerialPort() = default;
  ~NetSerialPort() override;
  NetSerialPort(const NetSerialPort&) = delete;
  NetSerialPort& operator=(const NetSerialPort&) = delete;

  OpenResult Open(const std::string& device) override;
  void Close() override;
  bool Write(std::string_view bytes) override;
  int Waiting() override;
  int ReadByte() override;
  WaitResult WaitForByte(int timeout_ms) override;
  // Says once that the server holds replies back, when they all came late.
  std::vector<std::string> TakeNotes() override;

 private:
  bool Reach(const std::string& device);  // false: open_error_ says why
  bool Connect(const NetAddress& address);
  bool ConnectTo(const void* address, unsigned length, int family);
  bool Negotiate();
  bool FailOpen(int error);
  bool SendRaw(std::string_view bytes);
  // Takes what has come without waiting; false when the connection ended.
  bool Pump();
  void Decode(unsigned char byte);
  void AnswerOption(unsigned char command, unsigned char option);
  void Send(unsigned char command, unsigned char option);  // once per pair
  // Waits until `done` holds or `ms` pass; false on a dropped connection.
  template <typename Done>
  bool PumpUntil(int ms, Done done);

  int fd_ = -1;
  int open_error_ = 0;
  bool telnet_ = false;
  bool closed_ = false;  // the far side ended the connection or it broke
  std::string received_;
  // Telnet: the decoder's state, the options sent, and what the server said.
  enum class State { Data, Command, Option, Sub, SubCommand } state_ = State::Data;
  unsigned char command_ = 0;
  std::string sub_;
  std::set<int> sent_;
  int com_port_ = 0;  // 1 the server agreed to COM-PORT-CONTROL, -1 it refused
  bool baud_set_ = false;
  std::string device_;  // the port's name, for its note
  ReplyDelays delays_;  // how late the replies come
  bool noted_ = false;  // the note on late replies was said
};

}  // namespace qt77
