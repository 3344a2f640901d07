// Upload (menu key U) and download (menu key D) of the 512-byte
// configuration image inside the status box, over the transfer engine.
#include "tui/transfers/transfer.h"

#include <algorithm>

#include "device/engine.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "storage/kept_image.h"
#include "tui/files/image_io.h"
#include "tui/main_screen.h"
#include "tui/notice_line.h"
#include "tui/screen.h"
#include "tui/status_box.h"
#include "tui/transfers/serial_link.h"

namespace qt77 {

namespace {
SerialPort& Port(Session& s) { return s.platform.serial; }

Progress ShowingProgress(Session& s) {
  return [&s](int address) { ShowProgress(s, address); };
}

void OpenStatusBox(Session& s) {
  s.screen.ShowCursor(false);
  SetStatusBox(s);
  DrawBox(s);
}

// "Q" closes a complete transfer; nothing is awaited, its result not looked
// at. Then the key prompt, or the notice that macros were left out of the
// image the device now holds (which has the same prompt and key wait).
void FinishTransfer(Session& s, bool macros_dropped = false) {
  CloseTransfer(Port(s));
  if (macros_dropped) {
    ShowMacroAreaFull(s);
    return;
  }
  WriteStatusLine(s, 3, " (PRESS ANY KEY) ");
  WaitKey(s);
}

void EndTransfer(Session& s) {
  ClosePort(s);
  ClearBox(s);
}

MenuEntry FailTransfer(Session& s) {
  ShowDataError(s);
  EndTransfer(s);
  return MenuEntry::MenuKeyWait;
}

// Opens the port and checks for the device. False when the transfer has
// already ended: the data error after three failed opens, or the
// no-response message of an unanswered ping (the port is closed again).
bool ConnectDevice(Session& s) {
  OpenPort(s);
  if (s.LinkStatus == kOpenAttempts) {
    FailTransfer(s);
    return false;
  }
  PingDevice(s);
  if (s.LinkStatus == 1) {
    ClosePort(s);
    return false;
  }
  return true;
}

// Why the step failed, on the notice line until the next command.
void NoteFailure(Session& s, const DeviceFailure& failure) {
  s.Notice = FailureNotice(failure, SelectedDevice(s));
}

// Reads the device's image into the received image, up to the step that
// failed; the line must then stay quiet. False when a step fails.
bool ReceiveImage(Session& s) {
  const ReadResult read = ReadImage(Port(s), ShowingProgress(s));
  const int answered = read.failure ? AddressOf(*read.failure) : kImageSize;
  std::copy_n(read.image.begin(), answered, s.model.received.begin());
  Outcome failure = read.failure ? read.failure : AwaitQuiet(Port(s), 'R', kImageSize - 1);
  if (failure) NoteFailure(s, *failure);
  return !failure;
}

DeviceImage WorkingBytes(const Session& s) {
  DeviceImage image{};
  for (size_t a = 0; a < image.size(); ++a) image[a] = static_cast<uint8_t>(s.model.working[a]);
  return image;
}

// Writes the working image; the line must then stay quiet.
Outcome SendImage(Session& s) {
  if (Outcome failure = WriteImage(Port(s), WorkingBytes(s), ShowingProgress(s))) return failure;
  return AwaitQuiet(Port(s), 'S', kNoAddress);
}

// With backups chosen, reads the device's configuration and keeps it in the
// backup folder before anything is written, named as the command line's
// download names it (ttyUSB0-<time>.cfg): the notice of what failed, or
// empty.
std::string SaveDeviceImage(Session& s) {
  const ReadResult read = ReadImage(Port(s), ShowingProgress(s));
  if (read.failure) return FailureNotice(*read.failure, SelectedDevice(s));
  const KeptImage kept =
      KeepImage(s.platform.files, s.BackupFolder, PortFileStem(SelectedDevice(s)) + "-", read.image,
                s.platform.clock.CalendarTime());
  // The backup folder's name comes in the locale's encoding.
  return kept.error ? FitNotice(LocaleToCp437(kept.error->Message()), "") : "";
}

// With verifying chosen, reads the configuration back after "S"; the line
// must then stay quiet.
Outcome VerifyDeviceImage(Session& s) {
  if (!s.VerifyOnDownload) return std::nullopt;
  WriteStatusLine(s, 1, " VERIFYING CONFIG");
  if (Outcome failure = VerifyImage(Port(s), WorkingBytes(s), ShowingProgress(s))) return failure;
  return AwaitQuiet(Port(s), 'R', kImageSize - 1);
}

// Ends a download that failed: the reason on the notice line, the data error.
MenuEntry FailWithNotice(Session& s, const std::string& notice) {
  s.Notice = notice;
  s.LinkStatus = 1;
  return FailTransfer(s);
}

// A failed W step shows its percentage before the data error.
MenuEntry FailDownload(Session& s, const DeviceFailure& failure) {
  if (AddressOf(failure) != kNoAddress) ShowProgress(s, AddressOf(failure));
  return FailWithNotice(s, FailureNotice(failure, SelectedDevice(s)));
}
}  // namespace

MenuEntry UploadConfig(Session& s) {
  OpenStatusBox(s);
  WriteStatusLine(s, 1, " LOADING CONFIG  ");
  if (!ConnectDevice(s)) return MenuEntry::MenuKeyWait;
  if (ReceiveImage(s)) {
    FinishTransfer(s);
    DecodeImage(s);
  } else {
    ShowDataError(s);
  }
  EndTransfer(s);
  DrawConfigTable(s);
  return MenuEntry::MenuKeyWait;
}

MenuEntry DownloadConfig(Session& s) {
  OpenStatusBox(s);
  const bool macros_dropped = EncodeImage(s);
  WriteStatusLine(s, 1, s.BackupOnDownload ? " SAVING DEVICE   " : " SETTING CONFIG  ");
  if (!ConnectDevice(s)) return MenuEntry::MenuKeyWait;
  if (s.BackupOnDownload) {
    const std::string failed = SaveDeviceImage(s);
    if (!failed.empty()) return FailWithNotice(s, failed);
    WriteStatusLine(s, 1, " SETTING CONFIG  ");
  }
  if (const Outcome failure = SendImage(s)) return FailDownload(s, *failure);
  if (const Outcome failure = VerifyDeviceImage(s)) return FailDownload(s, *failure);
  FinishTransfer(s, macros_dropped);
  EndTransfer(s);
  return MenuEntry::MenuKeyWait;
}

}  // namespace qt77
