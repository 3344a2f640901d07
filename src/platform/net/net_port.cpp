// The socket behind a network port: name lookup, a connect with a time
// limit, Telnet's option negotiation and COM-PORT-CONTROL, and the data
// with the Telnet commands taken out.
#include "platform/net/net_port.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace qt77 {

namespace {
using SteadyClock = std::chrono::steady_clock;

constexpr int kConnectMs = 5000;    // a server that never takes the connection
constexpr int kNegotiateMs = 2000;  // a server that never answers Telnet
constexpr int kWriteRoomMs = 1000;
constexpr int kLingerMs = 200;  // lets the last command reach the server

constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                        kSe = 240;
constexpr unsigned char kBinary = 0, kSuppressGoAhead = 3, kComPort = 44;
// COM-PORT-CONTROL commands from the client; the server answers each with
// the same command plus 100.
constexpr unsigned char kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4,
                        kSetControl = 5;
constexpr unsigned char kServerOffset = 100;
constexpr unsigned char kParityNone = 1, kOneStopBit = 1, kNoFlowControl = 1, kDtrOn = 8,
                        kRtsOff = 12;

double NowMs() {
  return std::chrono::duration<double, std::milli>(SteadyClock::now().time_since_epoch()).count();
}

int MsLeft(SteadyClock::time_point deadline) {
  const auto left = deadline - SteadyClock::now();
  if (left <= SteadyClock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool Accepted(unsigned char option) {
  return option == kBinary || option == kSuppressGoAhead || option == kComPort;
}

// One COM-PORT-CONTROL command with its value bytes, 255 doubled.
std::string ComPortCommand(unsigned char command, std::string_view value) {
  std::string bytes{static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(kComPort),
                    static_cast<char>(command)};
  for (const char c : value) {
    bytes += c;
    if (static_cast<unsigned char>(c) == kIac) bytes += c;
  }
  return bytes + std::string{static_cast<char>(kIac), static_cast<char>(kSe)};
}

// 9600 baud, 8 data bits, no parity, one stop bit, no flow control, DTR up
// and RTS down: the line the device expects.
std::string LineSettings() {
  const std::string baud{0, 0, static_cast<char>(9600 / 256), static_cast<char>(9600 % 256)};
  return ComPortCommand(kSetBaudRate, baud) + ComPortCommand(kSetDataSize, "\x08") +
         ComPortCommand(kSetParity, std::string(1, static_cast<char>(kParityNone))) +
         ComPortCommand(kSetStopSize, std::string(1, static_cast<char>(kOneStopBit))) +
         ComPortCommand(kSetControl, std::string(1, static_cast<char>(kNoFlowControl))) +
         ComPortCommand(kSetControl, std::string(1, static_cast<char>(kDtrOn))) +
         ComPortCommand(kSetControl, std::string(1, static_cast<char>(kRtsOff)));
}

int LookupError(int code) {
  if (code == EAI_SYSTEM) return errno;
  if (code == EAI_MEMORY) return ENOMEM;
  return kOpenErrorUnknownHost;
}
}  // namespace

NetSerialPort::~NetSerialPort() { Close(); }

OpenResult NetSerialPort::Open(const std::string& device) {
  if (Reach(device)) return {};
  return RefusedWith(open_error_);
}

bool NetSerialPort::Reach(const std::string& device) {
  Close();
  open_error_ = 0;
  const std::optional<NetAddress> address = ParseNetAddress(device);
  if (!address) return FailOpen(kOpenErrorUnknownHost);
  telnet_ = address->protocol == NetProtocol::Telnet;
  device_ = device;
  const double connecting_at = NowMs();
  if (!Connect(*address)) return false;
  delays_.Connected(NowMs() - connecting_at);
  if (telnet_ && !Negotiate()) return false;
  return true;
}

bool NetSerialPort::FailOpen(int error) {
  open_error_ = error;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  return false;
}

bool NetSerialPort::Connect(const NetAddress& address) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int code = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
  if (code != 0) return FailOpen(LookupError(code));
  bool connected = false;
  for (addrinfo* a = found; a != nullptr && !connected; a = a->ai_next)
    connected = ConnectTo(a->ai_addr, a->ai_addrlen, a->ai_family);
  freeaddrinfo(found);
  return connected;
}

// A non-blocking connect that gives up after kConnectMs.
bool NetSerialPort::ConnectTo(const void* address, unsigned length, int family) {
  if (fd_ >= 0) close(fd_);
  fd_ = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return FailOpen(errno);
  if (connect(fd_, static_cast<const sockaddr*>(address), length) != 0) {
    if (errno != EINPROGRESS) return FailOpen(errno);
    pollfd p{fd_, POLLOUT, 0};
    int r;
    do {
      r = poll(&p, 1, kConnectMs);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return FailOpen(ETIMEDOUT);
    int error = 0;
    socklen_t size = sizeof error;
    if (r < 0 || getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return FailOpen(errno);
    if (error != 0) return FailOpen(error);
  }
  const int on = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // each command goes out at once
  return true;
}

// Offers COM-PORT-CONTROL and an 8-bit clean line both ways, waits for the
// server to agree, sets the line and waits until the server says the baud
// rate is set.
bool NetSerialPort::Negotiate() {
  for (const unsigned char option : {kComPort, kBinary, kSuppressGoAhead}) {
    Send(kWill, option);
    if (option != kComPort) Send(kDo, option);
  }
  if (!PumpUntil(kNegotiateMs, [this] { return com_port_ != 0; })) return FailOpen(ECONNRESET);
  if (com_port_ == 0) return FailOpen(kOpenErrorNoTelnet);
  if (com_port_ < 0) return FailOpen(kOpenErrorNoComPort);
  if (!SendRaw(LineSettings())) return FailOpen(ECONNRESET);
  if (!PumpUntil(kNegotiateMs, [this] { return baud_set_; })) return FailOpen(ECONNRESET);
  if (!baud_set_) return FailOpen(kOpenErrorNoTelnet);
  return true;
}

template <typename Done>
bool NetSerialPort::PumpUntil(int ms, Done done) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    pollfd p{fd_, POLLIN, 0};
    const int r = poll(&p, 1, MsLeft(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return r == 0;
    if (!Pump()) return false;
  }
  return true;
}

void NetSerialPort::Close() {
  if (fd_ < 0) return;
  if (!closed_) {
    // A half close and a short wait for the server's end let the last
    // command reach the line before the connection goes.
    shutdown(fd_, SHUT_WR);
    PumpUntil(kLingerMs, [] { return false; });
  }
  close(fd_);
  fd_ = -1;
  closed_ = false;
  received_.clear();
  state_ = State::Data;
  sent_.clear();
  com_port_ = 0;
  baud_set_ = false;
}

bool NetSerialPort::SendRaw(std::string_view bytes) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kWriteRoomMs);
  while (!bytes.empty()) {
    const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd_, POLLOUT, 0};
      if (poll(&p, 1, MsLeft(deadline)) > 0 && (p.revents & (POLLERR | POLLHUP)) == 0) continue;
    }
    if (n < 0 && errno != EAGAIN) closed_ = true;
    return false;
  }
  return true;
}

bool NetSerialPort::Write(std::string_view bytes) {
  if (fd_ < 0 || closed_) return false;
  delays_.Sent(bytes.size(), NowMs());
  if (!telnet_) return SendRaw(bytes);
  std::string escaped;
  for (const char c : bytes) {
    escaped += c;
    if (static_cast<unsigned char>(c) == kIac) escaped += c;
  }
  return SendRaw(escaped);
}

bool NetSerialPort::Pump() {
  unsigned char bytes[256];
  for (;;) {
    const ssize_t n = recv(fd_, bytes, sizeof bytes, MSG_DONTWAIT);
    if (n > 0) {
      const size_t before = received_.size();
      for (ssize_t i = 0; i < n; ++i) {
        if (telnet_) {
          Decode(bytes[i]);
        } else {
          received_ += static_cast<char>(bytes[i]);
        }
      }
      if (received_.size() > before) delays_.Came(NowMs());
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    closed_ = true;  // the server ended the connection, or it broke
    return false;
  }
}

// Telnet's stream: data, with IAC IAC for a 255 byte, option commands
// (IAC DO x), subnegotiations (IAC SB ... IAC SE) and one-byte commands.
void NetSerialPort::Decode(unsigned char byte) {
  switch (state_) {
    case State::Data:
      if (byte == kIac) {
        state_ = State::Command;
      } else {
        received_ += static_cast<char>(byte);
      }
      return;
    case State::Command:
      state_ = State::Data;
      if (byte == kIac) {
        received_ += static_cast<char>(byte);
      } else if (byte == kSb) {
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
        sub_ += static_cast<char>(byte);
      }
      return;
    case State::SubCommand:
      state_ = byte == kSe ? State::Data : State::Sub;
      if (byte == kIac) sub_ += static_cast<char>(byte);
      if (byte == kSe && sub_.size() >= 2 && static_cast<unsigned char>(sub_[0]) == kComPort &&
          static_cast<unsigned char>(sub_[1]) == kSetBaudRate + kServerOffset)
        baud_set_ = true;
      return;
  }
}

// Agrees to the options this port offers, refuses every other one.
void NetSerialPort::AnswerOption(unsigned char command, unsigned char option) {
  const bool wanted = Accepted(option);
  if (option == kComPort && (command == kDo || command == kDont))
    com_port_ = command == kDo ? 1 : -1;
  if (command == kDo) Send(wanted ? kWill : kWont, option);
  if (command == kWill) Send(wanted ? kDo : kDont, option);
}

void NetSerialPort::Send(unsigned char command, unsigned char option) {
  if (!sent_.insert(command * 256 + option).second) return;
  SendRaw(
      std::string{static_cast<char>(kIac), static_cast<char>(command), static_cast<char>(option)});
}

int NetSerialPort::Waiting() {
  if (fd_ < 0) return -1;
  if (!closed_) Pump();
  if (received_.empty() && closed_) return -1;
  return static_cast<int>(received_.size());
}

int NetSerialPort::ReadByte() {
  if (fd_ < 0) return -1;
  if (received_.empty() && !closed_) Pump();
  if (received_.empty()) return -1;
  const auto byte = static_cast<unsigned char>(received_.front());
  received_.erase(0, 1);
  return byte;
}

std::vector<std::string> NetSerialPort::TakeNotes() {
  const std::optional<double> late = delays_.Lateness();
  if (noted_ || !late || *late < kHeldBackMs) return {};
  noted_ = true;
  return {HeldBackNote(device_, *late)};
}

WaitResult NetSerialPort::WaitForByte(int timeout_ms) {
  if (fd_ < 0) return WaitResult::Failed;
  if (!received_.empty()) return WaitResult::Ready;
  if (closed_) return WaitResult::Failed;
  PumpUntil(timeout_ms, [this] { return !received_.empty(); });
  if (!received_.empty()) return WaitResult::Ready;
  return closed_ ? WaitResult::Failed : WaitResult::Timeout;
}

}  // namespace qt77
