// The serial link to the QT-77: opening and closing the selected port,
// commands out, one-byte replies in (the short wait and the reply wait), the
// presence check and its no-response message. Every operation reports
// through s.LinkStatus (0 success, 1 failure; after OpenPort the failed
// attempts, 3 meaning the port did not open).
#pragma once

#include "shell/session.h"

namespace qt77 {

inline constexpr int kOpenAttempts = 3;
// The short wait: the queue is checked this many times, with a pause of
// kShortWaitStepMs after each empty check (1.9 s in all); a byte that comes
// during a pause is taken at once.
inline constexpr int kShortWaitChecks = 19;
inline constexpr int kShortWaitStepMs = 100;
// The reply wait: a 9600-baud reply of one byte takes about 1 ms on the wire.
inline constexpr int kReplyTimeLimitMs = 1000;

// The device file of the selected port (COM1 for port number 1, else COM2).
const std::string& SelectedDevice(const Session& s);

void OpenPort(Session& s);
void ClosePort(Session& s);
void FlushPort(Session& s);
void SendString(Session& s);
void ReceiveByte(Session& s);
void AwaitReply(Session& s);
void PingDevice(Session& s);
// One transfer step: s.SendBuffer out (SendString), its one reply byte in
// (AwaitReply). Fails without sending when a byte is already waiting.
void ExchangeCommand(Session& s);

}  // namespace qt77
