// The receive queue and the Telnet decoder of the network ports.
#include "platform/net/telnet_stream.h"

namespace qt77 {

namespace {
constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                        kSe = 240;
// The server's answer to SET-BAUDRATE: the client's command plus 100.
constexpr unsigned char kBaudRateSet = 1 + 100;

bool Accepted(unsigned char option) {
  return option == kTelnetBinary || option == kTelnetSuppressGoAhead || option == kTelnetComPort;
}

OptionState Said(unsigned char command, unsigned char yes) {
  return command == yes ? OptionState::Agreed : OptionState::Refused;
}
}  // namespace

bool ReceiveQueue::Push(unsigned char byte) {
  if (count_ == ring_.size()) return false;
  ring_[(head_ + count_) % ring_.size()] = byte;
  ++count_;
  return true;
}

int ReceiveQueue::Pop() {
  if (count_ == 0) return -1;
  const unsigned char byte = ring_[head_];
  head_ = (head_ + 1) % ring_.size();
  --count_;
  return byte;
}

StreamFault TelnetDecoder::Feed(std::string_view bytes, ReceiveQueue& queue, bool telnet) {
  for (size_t i = 0; i < bytes.size() && fault_ == StreamFault::None; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!telnet) {
      if (!queue.Push(byte)) fault_ = StreamFault::Flood;
    } else {
      Take(byte, queue);
    }
  }
  return fault_;
}

// Telnet's stream: data, with IAC IAC for a 255 byte, option commands
// (IAC DO x), subnegotiations (IAC SB ... IAC SE) and one-byte commands.
void TelnetDecoder::Take(unsigned char byte, ReceiveQueue& queue) {
  switch (state_) {
    case State::Data:
      if (byte == kIac) {
        state_ = State::Command;
      } else if (!queue.Push(byte)) {
        fault_ = StreamFault::Flood;
      }
      return;
    case State::Command:
      state_ = State::Data;
      if (byte == kIac && !queue.Push(byte)) fault_ = StreamFault::Flood;
      if (byte == kSb) {
        sub_.clear();
        state_ = State::Sub;
      } else if (byte >= kWill && byte <= kDont) {
        command_ = byte;
        state_ = State::Option;
      }
      return;
    case State::Option:
      AnswerOption(command_, byte);
      state_ = State::Data;
      return;
    case State::Sub:
      if (byte == kIac) {
        state_ = State::SubCommand;
      } else {
        TakeSub(byte);
      }
      return;
    case State::SubCommand:
      state_ = State::Sub;
      if (byte == kSe) EndSubnegotiation();
      if (byte == kIac) TakeSub(byte);  // 255 doubled: one 255 of the subnegotiation
      return;
  }
}

void TelnetDecoder::TakeSub(unsigned char byte) {
  if (sub_.size() == kSubnegotiationLimit) {
    fault_ = StreamFault::Protocol;
  } else {
    sub_ += static_cast<char>(byte);
  }
}

void TelnetDecoder::EndSubnegotiation() {
  state_ = State::Data;
  if (sub_.size() >= 2 && static_cast<unsigned char>(sub_[0]) == kTelnetComPort &&
      static_cast<unsigned char>(sub_[1]) == kBaudRateSet)
    baud_set_ = true;
}

// Agrees to the options this port offers, refuses every other one, and
// notes what the server said of serial port control and the 8-bit line.
void TelnetDecoder::AnswerOption(unsigned char command, unsigned char option) {
  const bool wanted = Accepted(option);
  if (option == kTelnetComPort && (command == kDo || command == kDont))
    com_port_ = Said(command, kDo);
  if (option == kTelnetBinary && (command == kDo || command == kDont))
    binary_out_ = Said(command, kDo);
  if (option == kTelnetBinary && (command == kWill || command == kWont))
    binary_in_ = Said(command, kWill);
  if (command == kDo) answers_ += Offer(wanted ? kWill : kWont, option);
  if (command == kWill) answers_ += Offer(wanted ? kDo : kDont, option);
}

std::string TelnetDecoder::Offer(unsigned char command, unsigned char option) {
  bool& sent = sent_[static_cast<size_t>(command - kWill) * 256 + option];
  if (sent) return {};
  sent = true;
  return {static_cast<char>(kIac), static_cast<char>(command), static_cast<char>(option)};
}

std::string TelnetDecoder::TakeAnswers() {
  std::string taken;
  taken.swap(answers_);
  return taken;
}

void TelnetDecoder::Reset() { *this = TelnetDecoder(); }

}  // namespace qt77
