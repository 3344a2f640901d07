// What a network port's server sends, taken apart with bounds: a receive
// queue of fixed size that reads a byte in constant time, and the Telnet
// decoder that takes commands and subnegotiations out of the data and
// answers the server's option requests. No I/O: bytes in, data and answers
// out, so a fuzzer can feed it anything a server might send.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace qt77 {

// A device sends one byte per command: a server that has more than this
// waiting unread floods the line.
inline constexpr size_t kReceiveLimit = 64 * 1024;
// COM-PORT-CONTROL's answers are a few bytes; a longer subnegotiation is
// no Telnet this port speaks.
inline constexpr size_t kSubnegotiationLimit = 256;

// What ended the stream: more data than the queue holds, or a
// subnegotiation past its bound.
enum class StreamFault { None, Flood, Protocol };

// The received bytes not yet read, at most kReceiveLimit of them.
class ReceiveQueue {
 public:
  bool Push(unsigned char byte);  // false when it is full
  int Pop();                      // the oldest byte; -1 when empty
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void Clear() { head_ = count_ = 0; }

 private:
  std::array<unsigned char, kReceiveLimit> ring_{};
  size_t head_ = 0;
  size_t count_ = 0;
};

// Telnet option codes of the options this port negotiates.
inline constexpr unsigned char kTelnetBinary = 0, kTelnetSuppressGoAhead = 3, kTelnetComPort = 44;

// Where one option stands with the server: not yet answered, agreed, refused.
enum class OptionState { Open, Agreed, Refused };

class TelnetDecoder {
 public:
  // Takes `bytes` from the server: data goes to `queue` (with Telnet: 255
  // doubled is one 255), commands are answered into answers(). After a
  // fault the rest is dropped; the fault stays until Reset.
  StreamFault Feed(std::string_view bytes, ReceiveQueue& queue, bool telnet);
  // IAC `command` `option` once per pair: the bytes to send, or empty when
  // they were sent before.
  std::string Offer(unsigned char command, unsigned char option);
  // The answers owed to the server since the last call.
  std::string TakeAnswers();
  void Reset();

  StreamFault fault() const { return fault_; }
  OptionState com_port() const { return com_port_; }  // the server's DO/DONT COM-PORT
  // An 8-bit line both ways: the server's DO BINARY (this side sends
  // binary) and its WILL BINARY (it sends binary).
  OptionState binary_out() const { return binary_out_; }
  OptionState binary_in() const { return binary_in_; }
  bool baud_set() const { return baud_set_; }  // the server confirmed the baud rate

 private:
  void Take(unsigned char byte, ReceiveQueue& queue);
  void TakeSub(unsigned char byte);  // bounded by kSubnegotiationLimit
  void EndSubnegotiation();
  void AnswerOption(unsigned char command, unsigned char option);

  enum class State { Data, Command, Option, Sub, SubCommand } state_ = State::Data;
  unsigned char command_ = 0;
  std::string sub_;
  std::array<bool, 4 * 256> sent_{};  // WILL, WONT, DO, DONT of each option
  std::string answers_;
  StreamFault fault_ = StreamFault::None;
  OptionState com_port_ = OptionState::Open;
  OptionState binary_out_ = OptionState::Open;
  OptionState binary_in_ = OptionState::Open;
  bool baud_set_ = false;
};

}  // namespace qt77
