// The lock-step transfer: one command out, exactly one reply byte in, and no
// byte that no command asked for.
#include "device/engine.h"

#include <cerrno>
#include <system_error>

namespace qt77 {

namespace {
// Which step a failure belongs to.
struct Step {
  // The command comes first here, while the failure types take the address first; mind the order
  // when building one from the other.
  char command;
  // kNoAddress for the single-letter commands.
  int address;
};

// A command letter followed by the two address bytes, high byte first.
std::string AddressedCommand(char letter, int address) {
  // Address 258 gives the bytes 1 and 2, address 511 gives 1 and 255.
  std::string command(1, letter);
  command.push_back(static_cast<char>(address / 256));
  command.push_back(static_cast<char>(address % 256));
  return command;
}

// The line failed at this step: the port went away, or its server broke it.
DeviceFailure LineGone(const SerialPort& port, Step step) {
  if (port.Trouble() != LineTrouble::None)
    return ServerFault{step.address, step.command, port.Trouble()};
  return Vanished{step.address, step.command};
}

// Nothing may be waiting: a byte there is a reply no command asked for.
// What came in with the last reply is what counts; right after a reply, or
// right before the next command, asking the line again would only add a
// system call per command and see the same queue.
Outcome CheckQuiet(SerialPort& port, Step step) {
  const int waiting = port.Pending();
  if (waiting < 0) return LineGone(port, step);
  if (waiting > 0) return ExtraByte{step.address, step.command};
  return std::nullopt;
}

// Interrupted before the step `command` at `address` when a stop is asked.
Outcome StopBefore(const StopRequest& stop, char command, int address) {
  // An empty `stop` never interrupts.
  if (stop && stop()) return Interrupted{address, command};
  return std::nullopt;
}

Outcome SendOneLetter(SerialPort& port, char letter, const StopRequest& stop) {
  if (Outcome stopped = StopBefore(stop, letter, kNoAddress)) return stopped;
  return Exchange(port, std::string(1, letter), letter, kNoAddress).failure;
}

PortReason ReasonOf(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return PortReason::NoSuchDevice;
    case EACCES:
    case EPERM:
      return PortReason::PermissionDenied;
    case EBUSY:
    case EWOULDBLOCK:
      return PortReason::InUse;
    case ENOTTY:
      return PortReason::NotSerial;
    case ECONNREFUSED:
      return PortReason::Refused;
    case kOpenErrorUnknownHost:
      return PortReason::UnknownHost;
    case ETIMEDOUT:
    case kOpenErrorNoTelnet:
      return PortReason::ServerSilent;
    case kOpenErrorNoComPort:
      return PortReason::NoPortControl;
    case kOpenErrorBadLock:
      return PortReason::BadLock;
    case kOpenErrorFlood:
      return PortReason::Flooded;
    case kOpenErrorProtocol:
      return PortReason::ProtocolError;
    case kOpenErrorNoBinary:
      return PortReason::NoBinary;
    case ECONNRESET:
    case EPIPE:
      return PortReason::ServerClosed;
    case EHOSTUNREACH:
    case ENETUNREACH:
      return PortReason::NoRoute;
    default:
      return PortReason::Other;
  }
}

PortError OpenFailure(const std::string& device, const OpenRefusal& refusal) {
  const int error = refusal.error;
  // The category's message, not strerror: ports are opened from many threads.
  PortError e;
  e.device = device;
  e.reason = ReasonOf(error);
  e.system_text = error > 0 ? std::generic_category().message(error) : std::string();
  if (e.reason == PortReason::InUse) {
    e.holder_pid = refusal.holder_pid;
    e.holder_name = refusal.holder_name;
    e.unseen = refusal.unseen;
  }
  if (e.reason == PortReason::PermissionDenied) e.group = refusal.group;
  if (e.reason == PortReason::BadLock) {
    e.lock_file = refusal.lock_file;
    e.lock_problem = refusal.lock_problem;
  }
  return e;
}
}  // namespace

Outcome OpenDevice(SerialPort& port, const std::string& device, int attempts) {
  for (int attempt = 1;; ++attempt) {
    const OpenResult opened = port.Open(device);
    if (opened) return std::nullopt;
    if (attempt >= attempts) return OpenFailure(device, *opened.refusal);
  }
}

StepReply Ping(SerialPort& port) {
  Flush(port);
  if (!port.Write("E")) {
    if (port.Trouble() != LineTrouble::None) return {0, LineGone(port, Step{'E', kNoAddress})};
    return {0, NoAnswer{}};
  }
  const WaitResult wait = ShortWait(port);
  if (wait == WaitResult::Timeout) return {0, NoAnswer{}};
  const int byte = wait == WaitResult::Ready ? port.ReadByte() : -1;
  if (byte < 0) return {0, LineGone(port, Step{'E', kNoAddress})};
  return {static_cast<uint8_t>(byte), std::nullopt};
}

void Flush(SerialPort& port) {
  // What is waiting now, not what keeps coming: a server that sends
  // without end does not hold the flush.
  for (int waiting = port.Waiting(); waiting > 0; --waiting) {
    if (port.ReadByte() < 0) return;
  }
}

// Polls up to kShortWaitChecks times, waiting at most kShortWaitStepMs each time. Ready means a
// byte is there but not yet taken, so the caller reads it.
WaitResult ShortWait(SerialPort& port) {
  for (int check = 0; check < kShortWaitChecks; ++check) {
    const int waiting = port.Waiting();
    if (waiting != 0) return waiting > 0 ? WaitResult::Ready : WaitResult::Failed;
    const WaitResult pause = port.WaitForByte(kShortWaitStepMs);
    if (pause != WaitResult::Timeout) return pause;
  }
  return WaitResult::Timeout;
}

StepReply AwaitReply(SerialPort& port, char command, int address) {
  const Step step{command, address};
  const WaitResult wait = port.WaitForByte(kReplyTimeLimitMs);
  if (wait == WaitResult::Timeout) return {0, NoReply{address, command}};
  const int byte = wait == WaitResult::Ready ? port.ReadByte() : -1;
  if (byte < 0) return {0, LineGone(port, step)};
  return {static_cast<uint8_t>(byte), CheckQuiet(port, step)};  // exactly one reply byte
}

StepReply Exchange(SerialPort& port, std::string_view bytes, char command, int address,
                   Retries* retries) {
  for (int sent = 0;; ++sent) {
    // A byte waiting before the command goes out is a reply that came late
    // to an earlier step; taken as this step's reply it would put every
    // later byte one address off.
    if (Outcome stale = CheckQuiet(port, Step{command, address})) return {0, stale};
    if (!port.Write(bytes)) {
      if (port.Waiting() < 0) return {0, LineGone(port, Step{command, address})};
      return {0, NoReply{address, command}};
    }
    StepReply reply = AwaitReply(port, command, address);
    const bool late = reply.failure && std::holds_alternative<NoReply>(*reply.failure);
    if (!late || retries == nullptr || sent >= retries->allowed) return reply;
    ++retries->used;
    // The reply that is only late comes in the quiet window and goes with
    // the flush; one later still meets the next check and fails the step.
    port.WaitForByte(kQuietWindowMs);
    Flush(port);
  }
}

ReadResult ReadImage(SerialPort& port, const Progress& progress, const StopRequest& stop,
                     Retries* retries) {
  ReadResult result;
  for (int n = 0; n < kImageSize; ++n) {
    result.failure = StopBefore(stop, 'R', n);
    if (result.failure) return result;
    const StepReply reply = Exchange(port, AddressedCommand('R', n), 'R', n, retries);
    result.failure = reply.failure;
    if (result.failure) return result;
    result.image[static_cast<size_t>(n)] = reply.byte;
    if (progress) progress(n);
  }
  return result;
}

Outcome WriteImage(SerialPort& port, const ImageBytes& image, const Progress& progress,
                   const StopRequest& stop) {
  return WriteAddresses(port, image, EveryAddress(), progress, stop);
}

std::vector<int> EveryAddress() {
  std::vector<int> every(kImageSize);
  for (int n = 0; n < kImageSize; ++n) every[static_cast<size_t>(n)] = n;
  return every;
}

Outcome WriteAddresses(SerialPort& port, const ImageBytes& image, const std::vector<int>& addresses,
                       const Progress& progress, const StopRequest& stop, Retries* retries) {
  if (Outcome failure = SendOneLetter(port, 'K', stop)) return failure;
  for (const int n : addresses) {
    if (Outcome stopped = StopBefore(stop, 'W', n)) return stopped;
    std::string command = AddressedCommand('W', n);
    command.push_back(static_cast<char>(image[static_cast<size_t>(n)]));
    if (Outcome failure = Exchange(port, command, 'W', n, retries).failure) return failure;
    if (progress) progress(n);
  }
  return SendOneLetter(port, 'S', stop);
}

Outcome VerifyImage(SerialPort& port, const ImageBytes& expected, const Progress& progress,
                    const StopRequest& stop) {
  const ReadResult read = ReadImage(port, progress, stop);
  if (read.failure) return read.failure;
  Mismatch mismatch = Compare(read.image, expected);
  if (mismatch.differences.empty()) return std::nullopt;
  return mismatch;
}

Outcome AwaitQuiet(SerialPort& port, char command, int address) {
  switch (port.WaitForByte(kQuietWindowMs)) {
    case WaitResult::Timeout:
      return std::nullopt;
    case WaitResult::Ready:
      return ExtraByte{address, command};
    case WaitResult::Failed:
      break;
  }
  return LineGone(port, Step{command, address});
}

// Waits for no reply and ignores the result of the write.
void CloseTransfer(SerialPort& port) { port.Write("Q"); }

Mismatch Compare(const ImageBytes& device, const ImageBytes& expected) {
  Mismatch m;
  for (size_t a = 0; a < device.size(); ++a) {
    if (device[a] != expected[a])
      m.differences.push_back(Difference{static_cast<int>(a), device[a], expected[a]});
  }
  return m;
}

}  // namespace qt77
