// The serial link: port lifetime, sends, the two receive waits and the
// presence check.
#include "link/serial_link.h"

#include "platform/serial_port.h"
#include "shell/screen.h"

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

// True once a byte is waiting: checks the queue kShortWaitChecks times and
// waits up to kShortWaitStepMs after each empty check, ending the wait as
// soon as a byte comes; false on timeout or error.
bool ShortWait(SerialPort& port) {
  for (int check = 0; check < kShortWaitChecks; ++check) {
    const int waiting = port.Waiting();
    if (waiting != 0) return waiting > 0;
    const WaitResult pause = port.WaitForByte(kShortWaitStepMs);
    if (pause != WaitResult::Timeout) return pause == WaitResult::Ready;
  }
  return false;
}

void ShowNoResponse(Session& s) {
  SetStatusBox(s);
  DrawBox(s);
  WriteAt(s, 3, 62, "***** ERROR *****");
  WriteAt(s, 4, 62, "NO QT-77 RESPONSE");
  WriteAt(s, 5, 62, " (PRESS ANY KEY) ");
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
  while (!Port(s).Open(SelectedDevice(s))) {
    if (++s.LinkStatus >= kOpenAttempts) return;
  }
}

void ClosePort(Session& s) { Port(s).Close(); }

void FlushPort(Session& s) {
  while (Port(s).Waiting() > 0) {
    if (!TakeByte(s)) return;
  }
}

void SendString(Session& s) { s.LinkStatus = Port(s).Write(s.SendBuffer) ? 0 : 1; }

void ReceiveByte(Session& s) {
  Refresh(s);  // the status box shows while the device is awaited
  s.LinkStatus = ShortWait(Port(s)) && TakeByte(s) ? 0 : 1;
}

void AwaitReply(Session& s) {
  if (Port(s).WaitForByte(kReplyTimeLimitMs) != WaitResult::Ready || !TakeByte(s)) {
    s.LinkStatus = 1;
    return;
  }
  // Exactly one reply byte: a second one already waiting fails the step.
  if (Port(s).Waiting() != 0) s.LinkStatus = 1;
}

void ExchangeCommand(Session& s) {
  // A byte waiting before the command goes out is a reply that came late to
  // an earlier step; taken as this step's reply it would put every later
  // byte one address off.
  if (Port(s).Waiting() != 0) {
    s.LinkStatus = 1;
    return;
  }
  SendString(s);
  AwaitReply(s);
}

void PingDevice(Session& s) {
  FlushPort(s);
  s.SendBuffer = "E";
  SendString(s);
  if (s.LinkStatus == 0) ReceiveByte(s);
  if (s.LinkStatus == 0) return;
  ShowNoResponse(s);
  s.LinkStatus = 1;
}

}  // namespace qt77
