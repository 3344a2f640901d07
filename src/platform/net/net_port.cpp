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

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace qt77 {

namespace {
using SteadyClock = std::chrono::steady_clock;

constexpr int kConnectMs = 5000;    // a server that never takes the connection
constexpr int kNegotiateMs = 2000;  // a server that never answers Telnet
constexpr int kWriteRoomMs = 1000;
constexpr int kLingerMs = 200;  // lets the last command reach the server

// A stop request ends a wait within this.
constexpr int kStopSliceMs = 100;
// What one look at the socket reads at most, so that a server that sends
// without end (Telnet commands that never reach the queue, say) cannot hold
// a wait past its deadline.
constexpr size_t kPumpBytes = 2 * kReceiveLimit;

constexpr unsigned char kIac = 255, kDo = 253, kWill = 251, kSb = 250, kSe = 240;
constexpr unsigned char kBinary = kTelnetBinary, kSuppressGoAhead = kTelnetSuppressGoAhead,
                        kComPort = kTelnetComPort;
// COM-PORT-CONTROL commands from the client.
constexpr unsigned char kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4,
                        kSetControl = 5;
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

NetSerialPort::NetSerialPort() : queue_(std::make_unique<ReceiveQueue>()) {}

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
  closed_ = false;
  queue_->Clear();
  decoder_.Reset();
  return false;
}

bool NetSerialPort::Connect(const NetAddress& address) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int code = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
  if (code != 0) return FailOpen(LookupError(code));
  bool connected = false;
  for (addrinfo* a = found; a != nullptr && !connected && !Stopped(); a = a->ai_next)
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
    const int r = AwaitSocket(POLLOUT, SteadyClock::now() + std::chrono::milliseconds(kConnectMs));
    if (r == 0) return FailOpen(Stopped() ? EINTR : ETIMEDOUT);
    int error = 0;
    socklen_t size = sizeof error;
    if (r < 0 || getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return FailOpen(errno);
    if (error != 0) return FailOpen(error);
  }
  const int on = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // each command goes out at once
  return true;
}

int NetSerialPort::AwaitSocket(short events, SteadyClock::time_point deadline) {
  for (;;) {
    if (Stopped()) return 0;
    const int left = MsLeft(deadline);
    pollfd p{fd_, events, 0};
    const int r = poll(&p, 1, std::min(left, kStopSliceMs));
    if (r < 0 && errno == EINTR) continue;
    if (r != 0 || left <= kStopSliceMs) return r;
  }
}

// The open's failure once the stream broke: what broke it, else `error`.
int NetSerialPort::SetUpError(int error) const {
  switch (decoder_.fault()) {
    case StreamFault::Flood:
      return kOpenErrorFlood;
    case StreamFault::Protocol:
      return kOpenErrorProtocol;
    case StreamFault::None:
      break;
  }
  return error;
}

// Offers COM-PORT-CONTROL and an 8-bit clean line both ways, waits for the
// server to agree to all of it, sets the line and waits until the server
// says the baud rate is set.
bool NetSerialPort::Negotiate() {
  for (const unsigned char option : {kComPort, kBinary, kSuppressGoAhead}) {
    SendRaw(decoder_.Offer(kWill, option));
    if (option != kComPort) SendRaw(decoder_.Offer(kDo, option));
  }
  const auto answered = [this] {
    return decoder_.com_port() != OptionState::Open && decoder_.binary_out() != OptionState::Open &&
           decoder_.binary_in() != OptionState::Open;
  };
  if (!PumpUntil(kNegotiateMs, answered)) return FailOpen(SetUpError(ECONNRESET));
  if (decoder_.com_port() == OptionState::Open) return FailOpen(kOpenErrorNoTelnet);
  if (decoder_.com_port() == OptionState::Refused) return FailOpen(kOpenErrorNoComPort);
  if (!answered() || decoder_.binary_out() == OptionState::Refused ||
      decoder_.binary_in() == OptionState::Refused)
    return FailOpen(kOpenErrorNoBinary);
  if (!SendRaw(LineSettings())) return FailOpen(ECONNRESET);
  if (!PumpUntil(kNegotiateMs, [this] { return decoder_.baud_set(); }))
    return FailOpen(SetUpError(ECONNRESET));
  if (!decoder_.baud_set()) return FailOpen(kOpenErrorNoTelnet);
  return true;
}

// Every turn looks at the clock, so a server that keeps sending does not
// hold the wait past its deadline; a stop request ends it within
// kStopSliceMs.
template <typename Done>
bool NetSerialPort::PumpUntil(int ms, Done done) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
  while (!done() && MsLeft(deadline) > 0) {
    const int r = AwaitSocket(POLLIN, deadline);
    if (r < 0) return false;
    if (r == 0) return true;
    if (!Pump()) return false;
  }
  return true;
}

void NetSerialPort::Close() {
  if (fd_ < 0) return;
  if (!closed_) {
    // A half close and a short wait for the server's end let the last
    // command reach the line before the connection goes; what comes
    // meanwhile is dropped.
    shutdown(fd_, SHUT_WR);
    PumpUntil(kLingerMs, [this] {
      queue_->Clear();
      return false;
    });
  }
  close(fd_);
  fd_ = -1;
  closed_ = false;
  queue_->Clear();
  decoder_.Reset();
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
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      if (AwaitSocket(POLLOUT, deadline) > 0 && poll(&p, 1, 0) > 0 &&
          (p.revents & (POLLERR | POLLHUP)) == 0)
        continue;
      return false;
    }
    closed_ = true;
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

// Reads what has come, at most kPumpBytes, into the queue, and sends the
// Telnet answers it calls for. A stream that broke (a flood, a bad
// subnegotiation) fails the line as a dropped connection does.
bool NetSerialPort::Pump() {
  char bytes[4096];
  for (size_t taken = 0; taken < kPumpBytes;) {
    const ssize_t n = recv(fd_, bytes, sizeof bytes, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) break;  // the server ended the connection, or it broke
    taken += static_cast<size_t>(n);
    const size_t before = queue_->size();
    const StreamFault fault =
        decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)), *queue_, telnet_);
    if (queue_->size() > before) delays_.Came(NowMs());
    if (const std::string answers = decoder_.TakeAnswers(); !answers.empty()) SendRaw(answers);
    if (fault != StreamFault::None) break;
    if (taken >= kPumpBytes) return true;  // the rest waits for the next look
    // A short read took all the socket held: asking again would only cost
    // a system call per reply.
    if (static_cast<size_t>(n) < sizeof bytes) return true;
  }
  closed_ = true;
  return false;
}

LineTrouble NetSerialPort::Trouble() const {
  switch (decoder_.fault()) {
    case StreamFault::Flood:
      return LineTrouble::Flood;
    case StreamFault::Protocol:
      return LineTrouble::Protocol;
    case StreamFault::None:
      break;
  }
  return LineTrouble::None;
}

int NetSerialPort::Waiting() {
  if (fd_ < 0) return -1;
  if (!closed_) Pump();
  if (closed_ && (queue_->empty() || decoder_.fault() != StreamFault::None)) return -1;
  return static_cast<int>(queue_->size());
}

int NetSerialPort::Pending() {
  if (fd_ < 0 || decoder_.fault() != StreamFault::None) return -1;
  if (closed_ && queue_->empty()) return -1;
  return static_cast<int>(queue_->size());
}

int NetSerialPort::ReadByte() {
  if (fd_ < 0) return -1;
  if (queue_->empty() && !closed_) Pump();
  if (decoder_.fault() != StreamFault::None) return -1;
  return queue_->Pop();
}

std::vector<std::string> NetSerialPort::TakeNotes() {
  const std::optional<double> late = delays_.Lateness();
  if (noted_ || !late || *late < kHeldBackMs) return {};
  noted_ = true;
  return {HeldBackNote(device_, *late)};
}

WaitResult NetSerialPort::WaitForByte(int timeout_ms) {
  if (fd_ < 0 || decoder_.fault() != StreamFault::None) return WaitResult::Failed;
  if (!queue_->empty()) return WaitResult::Ready;
  if (closed_) return WaitResult::Failed;
  PumpUntil(timeout_ms, [this] { return !queue_->empty(); });
  if (decoder_.fault() != StreamFault::None) return WaitResult::Failed;
  if (!queue_->empty()) return WaitResult::Ready;
  return closed_ ? WaitResult::Failed : WaitResult::Timeout;
}

}  // namespace qt77
