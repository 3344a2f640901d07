// Why a step with the device failed, as a value that carries what a person
// needs to put it right. The engine returns these; the menu commands turn them
// into the screens' messages and the notice line, the headless commands into
// one line on stderr and an exit code.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/serial_port.h"

namespace qt77 {

// The port could not be opened.
enum class PortReason {
  NoSuchDevice,
  PermissionDenied,
  InUse,
  NotSerial,
  Other,
  // A network port's server: it refused the connection, its host name is
  // not known, it never answered, it does not offer serial port control, it
  // closed the connection while it was being set up, or no route leads to it.
  Refused,
  UnknownHost,
  ServerSilent,
  NoPortControl,
  ServerClosed,
  NoRoute,
  // Something that is no lock file (a folder, a FIFO, a link, a huge file)
  // stands at the name of the port's lock file.
  BadLock,
  // A network port's server sends more than a serial line would, breaks the
  // Telnet protocol, or will not give an 8-bit line both ways.
  Flooded,
  ProtocolError,
  NoBinary,
};
struct PortError {
  std::string device;
  PortReason reason = PortReason::Other;
  std::string system_text;   // strerror of the failed call ("Permission denied")
  int holder_pid = 0;        // InUse: the process holding the port, when /proc tells
  std::string holder_name;   // its command name ("picocom")
  int unseen = 0;            // InUse: processes not looked into (-1: all of other users)
  std::string group;         // PermissionDenied: the group owning the device file
  std::string lock_file;     // BadLock: the lock file's name
  std::string lock_problem;  // BadLock: what stands there ("is a folder")
};

// Addresses: 0..511 for a step of the image (R n, W n); kNoAddress for the
// one-letter commands around it (E, K, S).
inline constexpr int kNoAddress = -1;

// `command` is the letter of the step (E, R, K, W, S).
struct NoAnswer {};  // the device did not answer the presence check
struct NoReply {     // no reply to the command at this address
  int address = kNoAddress;
  char command = 0;
};
struct ExtraByte {  // a byte that no command asked for, seen at this address
  int address = kNoAddress;
  char command = 0;
};
struct Vanished {  // the port went away (unplugged, hung up) at this address
  int address = kNoAddress;
  char command = 0;
};
struct ServerFault {  // a network port's server broke the line at this address
  int address = kNoAddress;
  char command = 0;
  LineTrouble trouble = LineTrouble::Flood;
};
struct Difference {
  int address = 0;
  uint8_t device = 0;    // what the device holds
  uint8_t expected = 0;  // what was sent or what the file holds
};
struct Mismatch {  // verify: every differing address, in order
  std::vector<Difference> differences;
};
struct Interrupted {  // asked to stop before the step `command` at this address
  int address = kNoAddress;
  char command = 0;
};
// The transfer of one port ended on an error of the program's own (an
// exception no step expects: memory, a library) after the step `command`
// at this address, the last one done, or before any when `command` is 0;
// the other ports go on.
struct Unexpected {
  int address = kNoAddress;
  char command = 0;
  std::string what;  // the error's own message
};

using DeviceFailure = std::variant<PortError, NoAnswer, NoReply, ExtraByte, Vanished, ServerFault,
                                   Mismatch, Interrupted, Unexpected>;

// What the line to the device is: over the network, a port that went away
// is a connection that was dropped (the device may well be there).
enum class LineKind { Device, Network };

// What a person reads: "no reply to R at address 17", "cannot open
// /dev/ttyUSB0: in use by picocom (PID 812)", "the connection was dropped
// at R at address 9" (a network port's Vanished).
std::string Describe(const DeviceFailure& failure, LineKind line = LineKind::Device);
// The line to the port of this name: a network name's is Network.
LineKind LineKindOf(const std::string& port);

// Ascending addresses as ranges, each run of neighbours joined:
// "17-20, 100, 508-511".
std::string AddressRanges(const std::vector<int>& addresses);
// The image address a failure names, or kNoAddress.
int AddressOf(const DeviceFailure& failure);
// The letter of the step a failure names (E, K, R, W, S), or 0.
char CommandOf(const DeviceFailure& failure);
// Every reason the program gives for a failure, each with its stable code
// for scripts (--json, the record of each transfer): the command line's and
// the files' beside the device's own.
enum class Reason {
  Usage,              // "usage": the command line
  File,               // "file": a file could not be read, taken or written
  NoDevice,           // "no-device"
  Permission,         // "permission"
  PortBusy,           // "port-busy"
  NotSerial,          // "not-serial"
  ConnectionRefused,  // "connection-refused"
  UnknownHost,        // "unknown-host"
  ServerSilent,       // "server-silent"
  NoPortControl,      // "no-port-control"
  ServerClosed,       // "server-closed"
  NoRoute,            // "no-route"
  BadLock,            // "bad-lock"
  ServerFloods,       // "server-floods"
  ProtocolError,      // "protocol-error"
  NoBinary,           // "no-binary"
  PortError,          // "port-error"
  NoAnswer,           // "no-answer"
  NoReply,            // "no-reply"
  ExtraByte,          // "extra-byte"
  DeviceGone,         // "device-gone"
  Mismatch,           // "mismatch"
  Unexpected,         // "unexpected-error"
  Interrupted,        // "interrupted"
};
const char* ReasonCode(Reason reason);
// The reason of a device failure.
Reason ReasonOf(const DeviceFailure& failure);
// ReasonCode(ReasonOf(failure)).
const char* ReasonCode(const DeviceFailure& failure);

}  // namespace qt77
