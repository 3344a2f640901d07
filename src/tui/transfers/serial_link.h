// The serial link to the QT-77 as the menu commands use it: opening and
// closing the selected port, commands out, one-byte replies in, the presence
// check and its no-response message, each over the transfer engine's steps.
// Every operation reports through s.LinkStatus (0 success, 1 failure; after
// OpenPort the failed attempts, 3 meaning the port did not open).
#pragma once

#include "device/engine.h"
#include "tui/session.h"

namespace qt77 {

inline constexpr int kOpenAttempts = 3;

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
