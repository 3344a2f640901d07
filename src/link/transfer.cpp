// Upload (menu key U) and download (menu key D) of the 512-byte
// configuration image, one byte per command, inside the status box.
#include "link/transfer.h"

#include <array>
#include <ctime>
#include <string>

#include "files/kept_image.h"
#include "link/serial_link.h"
#include "shell/image_io.h"
#include "shell/main_screen.h"
#include "shell/notice_line.h"
#include "shell/screen.h"
#include "shell/status_box.h"

namespace qt77 {

namespace {
// A command letter followed by the two address bytes, high byte first.
std::string AddressedCommand(char letter, int address) {
  std::string command(1, letter);
  command.push_back(static_cast<char>(address / 256));
  command.push_back(static_cast<char>(address % 256));
  return command;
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
  s.SendBuffer = "Q";
  SendString(s);
  if (macros_dropped) {
    ShowMacroAreaFull(s);
    return;
  }
  WriteAt(s, 5, 62, " (PRESS ANY KEY) ");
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

// Reads addresses 0..511 into `image`; false at the first step that fails.
bool ReadImage(Session& s, std::array<uint8_t, kImageSize>& image) {
  for (int n = 0; n < kImageSize; ++n) {
    s.SendBuffer = AddressedCommand('R', n);
    ExchangeCommand(s);
    if (s.LinkStatus == 1) return false;
    ShowProgress(s, n);
    image[static_cast<size_t>(n)] = static_cast<uint8_t>(s.ReceivedChar);
  }
  return true;
}

// One of the download's checks fails: its reason on the notice line, the
// step failed.
bool FailCheck(Session& s, const std::string& notice) {
  s.Notice = notice;
  s.LinkStatus = 1;
  return false;
}

// With backups chosen, reads the device's configuration and keeps it in the
// backup folder before anything is written; false when either fails.
bool SaveDeviceImage(Session& s) {
  if (!s.BackupOnDownload) return true;
  std::array<uint8_t, kImageSize> image{};
  if (!ReadImage(s, image)) return false;
  const KeptImage kept =
      KeepImage(s.platform.files, s.BackupFolder, "backup-", image, std::time(nullptr));
  return kept.error.empty() || FailCheck(s, FitNotice(kept.error, ""));
}

// Every address where the device holds something else than the working image.
Mismatch Compare(const std::array<uint8_t, kImageSize>& device, const ConfigModel& model) {
  Mismatch m;
  for (int n = 0; n < kImageSize; ++n) {
    const auto expected = static_cast<uint8_t>(model.working[static_cast<size_t>(n)]);
    if (device[static_cast<size_t>(n)] != expected) {
      m.differences.push_back({n, device[static_cast<size_t>(n)], expected});
    }
  }
  return m;
}

// With verifying chosen, reads the configuration back after "S"; false on a
// failed step or a difference, the first differing address on the notice line.
bool VerifyDeviceImage(Session& s) {
  if (!s.VerifyOnDownload) return true;
  WriteAt(s, 3, 62, " VERIFYING CONFIG");
  std::array<uint8_t, kImageSize> image{};
  if (!ReadImage(s, image)) return false;
  const Mismatch m = Compare(image, s.model);
  return m.differences.empty() || FailCheck(s, DeviceNotice(m, SelectedDevice(s)));
}

bool SendOneLetter(Session& s, const char* letter) {
  s.SendBuffer = letter;
  ExchangeCommand(s);
  return s.LinkStatus != 1;
}

// "K", then "W" with address and byte for 0..511, then "S"; false at the
// first step that fails. Each W step shows its percentage, a failing one too.
bool WriteImage(Session& s) {
  if (!SendOneLetter(s, "K")) return false;
  for (int n = 0; n < kImageSize; ++n) {
    s.SendBuffer = AddressedCommand('W', n);
    s.SendBuffer.push_back(static_cast<char>(s.model.working[static_cast<size_t>(n)]));
    ExchangeCommand(s);
    ShowProgress(s, n);
    if (s.LinkStatus == 1) return false;
  }
  return SendOneLetter(s, "S");
}
}  // namespace

MenuEntry UploadConfig(Session& s) {
  OpenStatusBox(s);
  WriteAt(s, 3, 62, " LOADING CONFIG  ");
  if (!ConnectDevice(s)) return MenuEntry::MenuKeyWait;
  if (ReadImage(s, s.model.received)) {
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
  WriteAt(s, 3, 62, s.BackupOnDownload ? " SAVING DEVICE   " : " SETTING CONFIG  ");
  if (!ConnectDevice(s)) return MenuEntry::MenuKeyWait;
  if (!SaveDeviceImage(s)) return FailTransfer(s);
  WriteAt(s, 3, 62, " SETTING CONFIG  ");
  if (!WriteImage(s) || !VerifyDeviceImage(s)) return FailTransfer(s);
  FinishTransfer(s, macros_dropped);
  EndTransfer(s);
  return MenuEntry::MenuKeyWait;
}

}  // namespace qt77
