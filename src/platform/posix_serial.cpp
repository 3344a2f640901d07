// Placeholder until the termios backend lands: no port opens.
#include "platform/posix_serial.h"

namespace qt77 {

PosixSerialPort::~PosixSerialPort() { Close(); }
bool PosixSerialPort::Open(const std::string&) { return false; }
void PosixSerialPort::Close() {}
bool PosixSerialPort::Write(std::string_view) { return false; }
int PosixSerialPort::Waiting() { return -1; }
int PosixSerialPort::ReadByte() { return -1; }
bool PosixSerialPort::WaitForByte(int) { return false; }

}  // namespace qt77
