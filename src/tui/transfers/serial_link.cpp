// The serial link: port lifetime, sends, the two receive waits and the
// presence check, as Session operations over the engine.
#include "tui/transfers/serial_link.h"

#include "platform/serial_port.h"
#include "tui/notice_line.h"
#include "tui/screen.h"
#include "tui/status_box.h"

namespace qt77 {

namespace {
SerialPort& Port(Session& s) { return s.platform.serial; }

// Takes one byte out of the queue into ReceivedChar; false on a read error.
bool TakeByte(Session& s) {
  const int byte = Port(s).ReadByte();
  if (byte < 0) return false;
  s.ReceivedChar = byte;
  return true;
}

// The address of an R or W command in the send buffer, else kNoAddress.
int BufferAddress(const std::string& bytes) {
  if (bytes.size() < 3 || (bytes[0] != 'R' && bytes[0] != 'W')) return kNoAddress;
  return static_cast<uint8_t>(bytes[1]) * 256 + static_cast<uint8_t>(bytes[2]);
}

void ShowNoResponse(Session& s) {
  SetStatusBox(s);
  DrawBox(s);
  WriteStatusLine(s, 1, "***** ERROR *****");
  WriteStatusLine(s, 2, "NO QT-77 RESPONSE");
  WriteStatusLine(s, 3, " (PRESS ANY KEY) ");
  Beep(s);
  WaitKey(s);
  ClearBox(s);
}
}  // namespace

const std::string& SelectedDevice(const Session& s) {
  return s.PortNumber == 1 ? s.com1_device : s.com2_device;
}

void OpenPort(Session& s) {
  s.LinkStatus = 0;
  for (;;) {
    const Outcome failure = OpenDevice(Port(s), SelectedDevice(s));
    if (!failure) return;
    if (++s.LinkStatus >= kOpenAttempts) {
      s.Notice = FailureNotice(*failure, SelectedDevice(s));  // why the last attempt failed
      return;
    }
  }
}

void ClosePort(Session& s) { Port(s).Close(); }

void FlushPort(Session& s) { Flush(Port(s)); }

void SendString(Session& s) { s.LinkStatus = Port(s).Write(s.SendBuffer) ? 0 : 1; }

void ReceiveByte(Session& s) {
  Refresh(s);  // the status box shows while the device is awaited
  s.LinkStatus = ShortWait(Port(s)) == WaitResult::Ready && TakeByte(s) ? 0 : 1;
}

void AwaitReply(Session& s) {
  uint8_t reply = 0;
  const char command = s.SendBuffer.empty() ? '\0' : s.SendBuffer[0];
  const Outcome failure = qt77::AwaitReply(Port(s), command, BufferAddress(s.SendBuffer), reply);
  if (!failure || std::holds_alternative<ExtraByte>(*failure)) s.ReceivedChar = reply;
  if (failure) s.LinkStatus = 1;
}

void ExchangeCommand(Session& s) {
  uint8_t reply = 0;
  const char command = s.SendBuffer.empty() ? '\0' : s.SendBuffer[0];
  const Outcome failure =
      Exchange(Port(s), s.SendBuffer, command, BufferAddress(s.SendBuffer), reply);
  s.LinkStatus = failure ? 1 : 0;
  if (!failure) s.ReceivedChar = reply;
}

void PingDevice(Session& s) {
  Refresh(s);  // the status box shows while the device is awaited
  uint8_t answer = 0;
  const Outcome failure = Ping(Port(s), &answer);
  if (!failure) {
    s.ReceivedChar = answer;
    s.LinkStatus = 0;
    return;
  }
  s.Notice = FailureNotice(*failure, SelectedDevice(s));
  ShowNoResponse(s);
  s.LinkStatus = 1;
}

}  // namespace qt77
