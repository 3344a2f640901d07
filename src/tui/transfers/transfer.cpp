// Upload (menu key U) and download (menu key D) of the 512-byte
// configuration image inside the status box: each runs the transfer plan
// and shows its progress and its result.
#include "tui/transfers/transfer.h"

#include <algorithm>

#include "jobs/transfer_job.h"
#include "model/image.h"
#include "platform/clock.h"
#include "tui/files/image_io.h"
#include "tui/main_screen.h"
#include "tui/notice_line.h"
#include "tui/screen.h"
#include "tui/status_box.h"

namespace qt77 {

namespace {
// The menu tries the selected port's device file this often, back to back.
constexpr int kOpenAttempts = 3;

// The device file of the selected port (COM1 for port number 1, else COM2).
const std::string& SelectedDevice(const Session& s) {
  return s.PortNumber == 1 ? s.com1_device : s.com2_device;
}

void OpenStatusBox(Session& s) {
  s.screen.ShowCursor(false);
  DrawBox(s, kStatusBox);
}

// The status box's view of the transfer: the title of each phase on its
// first line, the percentage after each address; the box shows while the
// device is awaited.
PhaseProgress StatusBoxProgress(Session& s) {
  return [&s](Phase phase, int address) {
    if (address != kNoAddress) return ShowProgress(s, address);
    switch (phase) {
      case Phase::Checking:
        return Refresh(s);
      case Phase::Writing:
        return WriteStatusLine(s, 1, " SETTING CONFIG  ");
      case Phase::Verifying:
        return WriteStatusLine(s, 1, " VERIFYING CONFIG");
      default:
        return;
    }
  };
}

TransferReport Run(Session& s, TransferRequest request) {
  request.port = SelectedDevice(s);
  request.open_attempts = kOpenAttempts;
  const JobServices services{s.platform.files, s.platform.clock, s.jobs};
  return RunJob(s.platform.serial.For(request.port), services, request, StatusBoxProgress(s));
}

void ShowNoResponse(Session& s) {
  DrawBox(s, kStatusBox);
  WriteStatusLine(s, 1, "***** ERROR *****");
  WriteStatusLine(s, 2, "NO QT-77 RESPONSE");
  WriteStatusLine(s, 3, kPressAnyKey);
  Beep(s);
  WaitKey(s);
  ClearBox(s, kStatusBox);
}

// The ending of a transfer that failed: no answer to the presence check has
// a message of its own (which clears the box), anything else is the data
// error. A failed step of the write or the read-back shows its percentage
// first. Returns the reason, for the notice line until the next command.
std::string ShowFailure(Session& s, const TransferReport& result) {
  std::string notice = FailureNotice(*result.failure, SelectedDevice(s));
  if (result.phase == Phase::Checking) {
    ShowNoResponse(s);
    return notice;
  }
  const int address = AddressOf(*result.failure);
  const bool writing = result.phase == Phase::Writing || result.phase == Phase::Verifying;
  if (writing && address != kNoAddress) ShowProgress(s, address);
  ShowDataError(s);
  ClearBox(s, kStatusBox);
  return notice;
}

void WaitForAnyKey(Session& s) {
  WriteStatusLine(s, 3, kPressAnyKey);
  WaitKey(s);
}

// A transfer whose record could not be kept says so on the notice line
// (the file's name comes from outside); empty otherwise.
std::string RecordNotice(const TransferReport& result) {
  if (!result.record_not_kept) return "";
  return FitNotice(ShownText(result.record_not_kept->name), ": record not kept");
}
}  // namespace

CommandEnd UploadConfig(Session& s) {
  OpenStatusBox(s);
  WriteStatusLine(s, 1, " LOADING CONFIG  ");
  const TransferReport result = Run(s, TransferRequest{});
  // The bytes that came before a failure stay in the received image; only
  // a complete image is decoded.
  const int answered = result.failure ? std::max(AddressOf(*result.failure), 0) : kImageSize;
  if (result.phase == Phase::Reading)
    std::copy_n(result.read.begin(), answered, s.model.received.begin());
  std::string notice;
  if (result.failure) {
    notice = ShowFailure(s, result);
    // A port that did not open or a device that did not answer ends here.
    if (result.phase < Phase::Reading) return {MenuEntry::MenuKeyWait, notice};
  } else {
    WaitForAnyKey(s);
    DecodeImage(s);
    ClearBox(s, kStatusBox);
  }
  DrawConfigTable(s);
  return {MenuEntry::MenuKeyWait, notice.empty() ? RecordNotice(result) : notice};
}

CommandEnd DownloadConfig(Session& s) {
  OpenStatusBox(s);
  const bool macros_dropped = EncodeImage(s);
  WriteStatusLine(s, 1, s.transfers.backup ? " SAVING DEVICE   " : " SETTING CONFIG  ");
  TransferRequest request;
  request.kind = TransferKind::Download;
  request.image = WorkingBytes(s.model);
  request.choices = s.transfers;
  const TransferReport result = Run(s, request);
  std::string notice;
  if (result.backup_not_kept) {
    // The backup folder's name comes from outside.
    notice = FitNotice(ShownText(result.backup_not_kept->error.Message()), "");
    ShowDataError(s);
    ClearBox(s, kStatusBox);
  } else if (result.failure) {
    notice = ShowFailure(s, result);
  } else {
    // The device now holds the configuration.
    MarkConfigurationKept(s);
    if (macros_dropped) {
      ShowMacroAreaFull(s);
    } else {
      WaitForAnyKey(s);
    }
    ClearBox(s, kStatusBox);
  }
  return {MenuEntry::MenuKeyWait, notice.empty() ? RecordNotice(result) : notice};
}

}  // namespace qt77
