// The texts of the notice line and its drawing.
#include "tui/notice_line.h"

#include <algorithm>
#include <cctype>

#include "model/image.h"
#include "platform/cp437.h"
#include "text/printable.h"
#include "tui/screen.h"
#include "tui/status_box.h"

namespace qt77 {

namespace {

constexpr const char* kEllipsis = "...";

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "37 %": the transfer's own percentage after `address`.
std::string PercentAt(int address) {
  const std::string text = ProgressText(std::max(address, 0));
  return text.substr(text.find_first_not_of(' '));
}

// "no reply at address 211"; for a one-letter step "no reply to K".
std::string AtStep(const std::string& what, int address, const char* joiner, char command) {
  if (address != kNoAddress) return what + " at address " + std::to_string(address);
  return command != 0 ? what + joiner + command : what;
}

std::string PortErrorNotice(const PortError& e, const std::string& group) {
  const std::string device = e.device.empty() ? "port" : ShownText(e.device);
  switch (e.reason) {
    case PortReason::NoSuchDevice:
      return FitNotice(device, ": no such device");
    case PortReason::PermissionDenied:
      return FitNotice(device, group.empty() ? ": permission denied"
                                             : ": permission denied (" + ShownText(group) + ")");
    case PortReason::InUse:
      if (e.holder_pid == 0) return FitNotice(device, ": in use by another program");
      return FitNotice(device, ": in use by " +
                                   (e.holder_name.empty() ? "pid" : ShownText(e.holder_name)) +
                                   " (" + std::to_string(e.holder_pid) + ")");
    case PortReason::NotSerial:
      return FitNotice(device, ": not a serial port");
    case PortReason::Refused:
      return FitNotice(device, ": connection refused");
    case PortReason::UnknownHost:
      return FitNotice(device, ": unknown host");
    case PortReason::ServerSilent:
      return FitNotice(device, ": server does not answer");
    case PortReason::NoPortControl:
      return FitNotice(device, ": no RFC 2217 control");
    case PortReason::ServerClosed:
      return FitNotice(device, ": server closed connection");
    case PortReason::NoRoute:
      return FitNotice(device, ": no route to host");
    case PortReason::BadLock:
      return FitNotice(device, ": lock file " + ShownText(e.lock_problem));
    case PortReason::Flooded:
      return FitNotice(device, ": server floods the line");
    case PortReason::ProtocolError:
      return FitNotice(device, ": server breaks Telnet");
    case PortReason::NoBinary:
      return FitNotice(device, ": no 8-bit line");
    case PortReason::Other:
      break;
  }
  return FitNotice(
      device, ": " + (e.system_text.empty() ? "cannot open" : Lowered(ShownText(e.system_text))));
}

// Why a file failed, in lower case and the screen's code page: the reason
// it carries, or its whole line when it carries none.
std::string ReasonOf(const FileError& error) {
  return Lowered(ShownText(error.reason.empty() ? error.Message() : error.reason));
}

// What became of the work R or U replaced: in full, and in brief for beside
// another notice, where the kept file is named by its time, which tells it
// from the others in its folder.
struct KeptWords {
  std::string full, brief;
};

KeptWords KeptWordsOf(const KeptImage& kept) {
  if (kept.error)
    return {"work not kept: " + FitNotice(ReasonOf(*kept.error), "; Ctrl-Z", 24),
            "work not kept; Ctrl-Z"};
  const std::string name = ShownText(kept.path.substr(kept.path.rfind('/') + 1));
  const size_t time = name.rfind('T');
  return {"kept " + FitNotice(name, "", kNoticeWidth - 5),
          "kept " + (time == std::string::npos ? FitNotice(name, "", 16)
                                               : kEllipsis + name.substr(time))};
}

std::string MismatchNotice(const Mismatch& m) {
  if (m.differences.empty()) return "verify failed";
  const size_t count = m.differences.size();
  return "verify: " + std::to_string(count) + (count == 1 ? " byte differs" : " bytes differ") +
         ", first at " + std::to_string(m.differences.front().address);
}

// One text per kind of failure, the port's name where it helps.
struct FailureText {
  const std::string& device;
  const std::string& group;
  std::string operator()(const PortError& e) const { return PortErrorNotice(e, group); }
  std::string operator()(const NoAnswer&) const {
    return FitNotice(ShownText(device), ": no answer");
  }
  std::string operator()(const NoReply& e) const {
    return AtStep("no reply", e.address, " to ", e.command);
  }
  std::string operator()(const ExtraByte& e) const {
    return AtStep("extra byte", e.address, " after ", e.command);
  }
  std::string operator()(const Vanished& e) const {
    if (e.address == kNoAddress) return FitNotice(ShownText(device), ": device gone");
    return "device gone at " + PercentAt(e.address);
  }
  std::string operator()(const ServerFault& e) const {
    return AtStep(e.trouble == LineTrouble::Protocol ? "server broke Telnet" : "server flood",
                  e.address, " at ", e.command);
  }
  std::string operator()(const Mismatch& m) const { return MismatchNotice(m); }
  std::string operator()(const Interrupted& e) const {
    return AtStep("interrupted", e.address, " before ", e.command);
  }
  std::string operator()(const Unexpected& e) const {
    return "error: " + FitNotice(ShownText(e.what), "", kNoticeWidth - 7);
  }
};

}  // namespace

std::string ShownText(const std::string& text) {
  return LocaleToCp437(EscapedText(ValidUtf8(text)));
}

std::string FitNotice(const std::string& subject, const std::string& rest, size_t width) {
  if (subject.size() + rest.size() <= width) return subject + rest;
  const size_t ellipsis = std::char_traits<char>::length(kEllipsis);
  if (rest.size() + ellipsis >= width) return (subject + rest).substr(0, width);
  const size_t keep = width - ellipsis - rest.size();
  return kEllipsis + subject.substr(subject.size() - keep) + rest;
}

std::string PortNotice(int port_number, const std::string& device) {
  const std::string port = "COM" + std::to_string(port_number) + " ";
  return port + FitNotice(ShownText(device), "", kNoticeWidth - port.size());
}

std::string DeviceNotice(const DeviceFailure& failure, const std::string& device,
                         const std::string& device_group) {
  return std::visit(FailureText{device, device_group}, failure);
}

std::string FailureNotice(const DeviceFailure& failure, const std::string& device) {
  const auto* refused = std::get_if<PortError>(&failure);
  const bool denied = refused != nullptr && refused->reason == PortReason::PermissionDenied;
  return DeviceNotice(failure, device, denied ? refused->group : "");
}

std::string LayoutProblem(int rows, int columns) {
  if (LayoutValid(rows, columns)) return "";
  if (rows > 23) return "rows above 23";
  if (columns > 23) return "columns above 23";
  return "rows+columns above 24";
}

std::string FileNotice(FileStep step, const std::string& name, const std::string& reason) {
  if (name.empty()) return "no file name given";
  const std::string why = Lowered(ShownText(reason));
  switch (step) {
    case FileStep::CannotOpen:
      return FitNotice(name, why.empty() ? ": cannot open" : ": cannot open, " + why);
    case FileStep::ReadFailed:
      return FitNotice(name, why.empty() ? ": read error" : ": read error, " + why);
    case FileStep::WriteFailed:
      return FitNotice(name,
                       why.empty() ? ": not saved, old file kept" : ": " + why + ", not saved");
  }
  return "";
}

std::string UnsavedNotice(const FileError& error) {
  return FitNotice("unsaved: " + ReasonOf(error), "; Q quits");
}

std::string JoinedNotice(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return FitNotice(first, "; " + second);
}

std::string KeptWorkNotice(const KeptImage& kept, const std::string& notice) {
  const KeptWords words = KeptWordsOf(kept);
  const bool fits = notice.empty() || notice.size() + 2 + words.full.size() <= kNoticeWidth;
  return JoinedNotice(notice, fits ? words.full : words.brief);
}

std::string TypedNameNotice(const std::string& name, int width, bool cut, bool blanks_dropped,
                            const std::string& notice) {
  if (!cut && !blanks_dropped) return notice;
  const std::string why = !blanks_dropped ? "cut to " + std::to_string(width)
                          : cut           ? "cut, no blanks"
                                          : "no blanks";
  // The command's own notice names the file it used.
  if (!notice.empty()) return JoinedNotice(notice, why);
  const std::string head = why + ": used ";
  return head + FitNotice(name, "", kNoticeWidth - head.size());
}

std::string TooLongNotice(const std::string& name, long long length) {
  if (length < 0) return FitNotice(name, ": over 512 bytes, first 512 used");
  return FitNotice(name, ": " + std::to_string(length) + " bytes, first 512 used");
}

std::string RejectedNotice(const std::string& name, int rows, int columns) {
  return FitNotice(name, ": " + LayoutProblem(rows, columns));
}

void ShowNoticeLine(Session& s, const std::string& notice) {
  const int fg = s.screen.Foreground();
  const int bg = s.screen.Background();
  const int row = s.screen.CursorRow();
  const int column = s.screen.CursorColumn();
  const std::string text =
      notice.empty() ? PortNotice(s.PortNumber, s.PortNumber == 1 ? s.com1_device : s.com2_device)
                     : notice;
  SetColor(s, kYellow, kBlack);
  WriteAt(s, kNoticeRow, kNoticeColumn, text);
  // The rest of the line blank, as the cleared screen is.
  SetColor(s, kLightGrey, kBlack);
  Write(s, std::string(kNoticeWidth - text.size(), ' '));
  SetColor(s, fg, bg);
  Locate(s, row, column);
}

}  // namespace qt77
