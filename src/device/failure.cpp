// The texts of the device failures.
#include "device/failure.h"

#include <cstdio>
#include <utility>

#include "platform/net_name.h"

namespace qt77 {

namespace {
// Turns a failed device step, a DeviceFailure variant, into the three things callers ask of it: a
// sentence for a person, a Reason with its script code, and the address and letter of the step.
// Each answer comes from std::visit with its own visitor: Describer builds the text, Reasoner
// picks the Reason, StepOf pulls out the step. A PortError carries a second level of cause, so
// both Describer and Reasoner pass it on to a switch over PortReason. Nothing here keeps state
// between calls.
std::string Hex(uint8_t byte) {
  // The text takes four characters and a terminator, so 5 of the 8 bytes: 90 becomes "0x5a".
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", byte);
  return text;
}

// "R at address 17", or just "K" for the one-letter commands.
std::string StepText(char command, int address) {
  // Parentheses pick the count-and-character constructor; braces would make a string of two
  // characters. A command of 0 would put a NUL in the text.
  std::string text(1, command);
  // Compared with kNoAddress, not 0, because 0 is the image's first address.
  if (address != kNoAddress) text += " at address " + std::to_string(address);
  return text;
}

// The one-line remedy for the services that take serial ports on their own.
std::string GrabberRemedy(const std::string& name) {
  // The match is exact. The remedy opens with "; " because it is appended right after the PID.
  if (name == "ModemManager")
    return "; ModemManager probes serial ports: stop it (sudo systemctl stop ModemManager) or "
           "keep it off the port with the udev rule in the README";
  if (name == "brltty")
    return "; brltty takes USB serial adapters for braille displays: remove it (sudo apt "
           "remove brltty) unless you use one";
  return "";
}

std::string InUseText(const PortError& e) {
  // A PID of 0 means the holder was not found. Any nonzero `unseen`, -1 included, adds the hint
  // that the holder may belong to another user.
  if (e.holder_pid == 0) {
    if (e.unseen == 0) return "in use by another program";
    return "in use by another program (perhaps another user's, whose programs cannot be "
           "looked into)";
  }
  // An empty name reads "a process" and brings no remedy, since GrabberRemedy matches only its two
  // names.
  return "in use by " + (e.holder_name.empty() ? std::string("a process") : e.holder_name) +
         " (PID " + std::to_string(e.holder_pid) + ")" + GrabberRemedy(e.holder_name);
}

std::string DeniedText(const PortError& e) {
  if (e.group.empty()) return "permission denied";
  return "permission denied (the device belongs to group " + e.group + "): add yourself to group " +
         e.group + ", then log in again";
}

std::string ReasonText(const PortError& e) {
  // There is no default label, so a compiler can point out a new PortReason that has no text yet.
  switch (e.reason) {
    case PortReason::NoSuchDevice:
      return "no such device";
    case PortReason::PermissionDenied:
      return DeniedText(e);
    case PortReason::InUse:
      return InUseText(e);
    case PortReason::NotSerial:
      return "not a serial device";
    case PortReason::Refused:
      return "connection refused";
    case PortReason::UnknownHost:
      return "unknown host";
    case PortReason::ServerSilent:
      return "the server does not answer";
    case PortReason::NoPortControl:
      return "the server does not offer serial port control (RFC 2217)";
    case PortReason::ServerClosed:
      return "the server closed the connection";
    case PortReason::NoRoute:
      return "no route to the host";
    case PortReason::BadLock:
      // `lock_problem` brings its own verb: "is a folder" gives "its lock file X is a folder,
      // which no serial program writes".
      return "its lock file " + e.lock_file + " " + e.lock_problem +
             ", which no serial program writes: remove it, or use --force to go on without a "
             "lock file";
    case PortReason::Flooded:
      return "the server floods the line";
    case PortReason::ProtocolError:
      return "the server breaks the Telnet protocol";
    case PortReason::NoBinary:
      return "the server does not offer an 8-bit line";
    case PortReason::Other:
      break;
  }
  // Other ends up here and shows the system's own words, or a general phrase when there are none,
  // so the text after the colon is never blank.
  return e.system_text.empty() ? "cannot be opened" : e.system_text;
}

// At most this many differing bytes are spelled out with their values;
// past that the addresses are all listed as ranges first.
constexpr size_t kShownDifferences = 8;

// Two differences read "2 bytes differ: address 17 (device 0x5a, file 0x00), 18 (...)". Twelve
// from address 0 on read "12 bytes differ at 0-11: ", then the first 8 with their values and "(the
// first 8)". Exactly 8 are still spelled out without ranges. VerifyPhase makes a failure of a
// Mismatch only when it has differences, so the list after the colon is not empty there.
std::string MismatchText(const Mismatch& m) {
  const size_t count = m.differences.size();
  std::string text = std::to_string(count) + (count == 1 ? " byte differs" : " bytes differ");
  if (count > kShownDifferences) {
    std::vector<int> addresses;
    // AddressRanges joins only neighbours that follow each other in the list, so the order of
    // `differences` carries through to the ranges.
    for (const Difference& d : m.differences) addresses.push_back(d.address);
    text += " at " + AddressRanges(addresses);
  }
  text += ": ";
  for (size_t i = 0; i < count && i < kShownDifferences; ++i) {
    const Difference& d = m.differences[i];
    text += (i == 0 ? "address " : ", ") + std::to_string(d.address) + " (device " + Hex(d.device) +
            ", file " + Hex(d.expected) + ")";
  }
  if (count > kShownDifferences) text += " (the first " + std::to_string(kShownDifferences) + ")";
  return text;
}

// One overload for each alternative of DeviceFailure and no catch-all: a new alternative does not
// compile until it has a text here.
struct Describer {
  // Read only for Vanished; the other texts do not depend on the line.
  LineKind line = LineKind::Device;
  std::string operator()(const PortError& e) const {
    return "cannot open " + e.device + ": " + ReasonText(e);
  }
  std::string operator()(const NoAnswer&) const { return "the device does not answer"; }
  std::string operator()(const NoReply& e) const {
    return "no reply to " + StepText(e.command, e.address);
  }
  std::string operator()(const ExtraByte& e) const {
    return "an extra byte at " + StepText(e.command, e.address);
  }
  std::string operator()(const Vanished& e) const {
    const char* went =
        line == LineKind::Network ? "the connection was dropped at " : "the device went away at ";
    return went + StepText(e.command, e.address);
  }
  std::string operator()(const ServerFault& e) const {
    // Every trouble other than Protocol reads as a flood; Reasoner splits the two the same way, so
    // text and code agree.
    const char* what = e.trouble == LineTrouble::Protocol
                           ? "the server broke the Telnet protocol at "
                           : "the server floods the line at ";
    return what + StepText(e.command, e.address);
  }
  std::string operator()(const Mismatch& m) const { return MismatchText(m); }
  std::string operator()(const Interrupted& e) const {
    if (e.address != kNoAddress) return "interrupted at address " + std::to_string(e.address);
    // The std::string is needed: adding a char to a literal would move the pointer instead of
    // appending the letter. StoppedAt puts in 'E' when the failure names no command, which gives
    // "interrupted before E".
    return std::string("interrupted before ") + e.command;
  }
  std::string operator()(const Unexpected& e) const {
    // The step is named only when both letter and address are known, which also keeps a command of
    // 0 out of StepText.
    const std::string at =
        e.command != 0 && e.address != kNoAddress ? " after " + StepText(e.command, e.address) : "";
    return "the transfer ended on an error of the program's own" + at + ": " + e.what;
  }
};

Reason PortReasonOf(PortReason reason) {
  switch (reason) {
    case PortReason::NoSuchDevice:
      return Reason::NoDevice;
    case PortReason::PermissionDenied:
      return Reason::Permission;
    case PortReason::InUse:
      return Reason::PortBusy;
    case PortReason::NotSerial:
      return Reason::NotSerial;
    case PortReason::Refused:
      return Reason::ConnectionRefused;
    case PortReason::UnknownHost:
      return Reason::UnknownHost;
    case PortReason::ServerSilent:
      return Reason::ServerSilent;
    case PortReason::NoPortControl:
      return Reason::NoPortControl;
    case PortReason::ServerClosed:
      return Reason::ServerClosed;
    case PortReason::NoRoute:
      return Reason::NoRoute;
    case PortReason::BadLock:
      return Reason::BadLock;
    // The same Reason as a ServerFault later in the transfer, so a script sees "server-floods"
    // whether the flood came at opening or midway. ProtocolError is shared in the same way.
    case PortReason::Flooded:
      return Reason::ServerFloods;
    case PortReason::ProtocolError:
      return Reason::ProtocolError;
    case PortReason::NoBinary:
      return Reason::NoBinary;
    case PortReason::Other:
      break;
  }
  return Reason::PortError;
}

struct Reasoner {
  Reason operator()(const PortError& e) const { return PortReasonOf(e.reason); }
  Reason operator()(const NoAnswer&) const { return Reason::NoAnswer; }
  Reason operator()(const NoReply&) const { return Reason::NoReply; }
  Reason operator()(const ExtraByte&) const { return Reason::ExtraByte; }
  Reason operator()(const Vanished&) const { return Reason::DeviceGone; }
  Reason operator()(const ServerFault& e) const {
    return e.trouble == LineTrouble::Protocol ? Reason::ProtocolError : Reason::ServerFloods;
  }
  Reason operator()(const Mismatch&) const { return Reason::Mismatch; }
  Reason operator()(const Interrupted&) const { return Reason::Interrupted; }
  Reason operator()(const Unexpected&) const { return Reason::Unexpected; }
};

// The step of the failures that name one: its address and its letter.
struct StepOf {
  template <typename Failure>
  std::pair<int, char> operator()(const Failure& e) const {
    // Decided at compile time for each alternative: one with a `command` member must have
    // `address` too. PortError, NoAnswer and Mismatch have neither and give kNoAddress and 0.
    if constexpr (requires { e.command; }) {
      return {e.address, e.command};
    } else {
      return {kNoAddress, 0};
    }
  }
};
}  // namespace

// For 17, 18, 19, 20, 100 the first run goes from index 0 to 3 and gives "17-20", then index 4
// gives ", 100". An empty list gives an empty text, and a repeated address starts a new run: 5, 5
// reads "5, 5".
std::string AddressRanges(const std::vector<int>& addresses) {
  std::string text;
  for (size_t i = 0; i < addresses.size();) {
    size_t last = i;
    while (last + 1 < addresses.size() && addresses[last + 1] == addresses[last] + 1) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(addresses[i]);
    if (last > i) text += "-" + std::to_string(addresses[last]);
    // `last` is at least `i`, so each pass moves on by one or more and the loop ends.
    i = last + 1;
  }
  return text;
}

// Goes by the name alone; the port need not be open.
LineKind LineKindOf(const std::string& port) {
  return IsNetworkName(port) ? LineKind::Network : LineKind::Device;
}

std::string Describe(const DeviceFailure& failure, LineKind line) {
  return std::visit(Describer{line}, failure);
}

int AddressOf(const DeviceFailure& failure) { return std::visit(StepOf{}, failure).first; }

// StoppedAt relies on the 0 for failures without a step to choose its own letter.
char CommandOf(const DeviceFailure& failure) { return std::visit(StepOf{}, failure).second; }

// The codes are string literals, so the pointer stays valid for the whole run and the caller frees
// nothing.
const char* ReasonCode(Reason reason) {
  switch (reason) {
    case Reason::Usage:
      return "usage";
    case Reason::File:
      return "file";
    case Reason::NoDevice:
      return "no-device";
    case Reason::Permission:
      return "permission";
    case Reason::PortBusy:
      return "port-busy";
    case Reason::NotSerial:
      return "not-serial";
    case Reason::ConnectionRefused:
      return "connection-refused";
    case Reason::UnknownHost:
      return "unknown-host";
    case Reason::ServerSilent:
      return "server-silent";
    case Reason::NoPortControl:
      return "no-port-control";
    case Reason::ServerClosed:
      return "server-closed";
    case Reason::NoRoute:
      return "no-route";
    case Reason::BadLock:
      return "bad-lock";
    case Reason::PortError:
      return "port-error";
    case Reason::NoAnswer:
      return "no-answer";
    case Reason::NoReply:
      return "no-reply";
    case Reason::ExtraByte:
      return "extra-byte";
    case Reason::DeviceGone:
      return "device-gone";
    case Reason::ServerFloods:
      return "server-floods";
    case Reason::ProtocolError:
      return "protocol-error";
    case Reason::NoBinary:
      return "no-binary";
    case Reason::Mismatch:
      return "mismatch";
    case Reason::Unexpected:
      return "unexpected-error";
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case Reason::Interrupted:
      break;
  }
  return "interrupted";
}

Reason ReasonOf(const DeviceFailure& failure) { return std::visit(Reasoner{}, failure); }

// The inner call takes a Reason and so picks the overload above, not this one again.
const char* ReasonCode(const DeviceFailure& failure) { return ReasonCode(ReasonOf(failure)); }

}  // namespace qt77
