// Writing the record of each transfer and reading the history back.
#include "jobs/history.h"

#include <cctype>

#include "jobs/sha256.h"
#include "qt77_version.h"
#include "text/json_reading.h"
#include "text/printable.h"

namespace qt77 {

namespace {
using Json = nlohmann::ordered_json;

// A record is a few hundred bytes, a few thousand with long names.
constexpr size_t kMaxRecordBytes = 65536;

// A record's text field, null where there is nothing to say.
Json TextOrNull(const std::string& text) { return text.empty() ? Json() : Json(text); }

// The image the transfer wrote or compared, or read (an upload); null for
// an upload that read nothing whole.
Json DigestOf(const TransferRequest& request, const TransferReport& report) {
  if (request.kind != TransferKind::Upload)
    return Sha256Hex(std::string(request.image.begin(), request.image.end()));
  if (report.failure) return nullptr;
  return Sha256Hex(std::string(report.read.begin(), report.read.end()));
}

// A dry run that read the board did what it should, whether the board
// differs or not: what a download would change is its finding.
bool DryRunFinding(const TransferRequest& request, const TransferReport& report) {
  return request.dry_run && report.failure && std::holds_alternative<Mismatch>(*report.failure);
}

// Download: the addresses written (0 when the device held the image
// already); dry run: the bytes a download would change.
Json ChangedOf(const TransferRequest& request, const TransferReport& report) {
  if (request.dry_run) {
    if (DryRunFinding(request, report))
      return std::get<Mismatch>(*report.failure).differences.size();
    return report.failure ? Json() : Json(0);
  }
  if (request.kind != TransferKind::Download) return nullptr;
  return report.changed ? report.written : 0;
}

// A record is an object with the fields every one has, each of its kind.
bool IsRecord(const Json& j) {
  if (!j.is_object()) return false;
  for (const char* key : {"time", "kind", "port", "result"}) {
    if (!j.contains(key) || !j[key].is_string()) return false;
  }
  for (const char* key : {"serial", "by_id"}) {
    if (j.contains(key) && !j[key].is_null() && !j[key].is_string()) return false;
  }
  return true;
}

// The records of one file, or why it could not be read; a missing file has
// none.
void ReadRecords(FileStore& files, const std::string& file, HistoryRead& read) {
  OpenedFile in = files.OpenRead(file);
  if (!in) {
    if (in.error().cause != FileError::Cause::Missing) read.error = in.error();
    return;
  }
  const FileResult<std::string> text = ReadAll(**in);
  if (!text) {
    read.error = FileError{FileError::Code::CannotRead, file, text.error().reason};
    return;
  }
  size_t line_number = 0;
  for (size_t at = 0; at < text->size();) {
    const size_t end = text->find('\n', at);
    const std::string line = text->substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? text->size() : end + 1;
    ++line_number;
    if (line.empty()) continue;
    // A line cut short by a crash, or written by something else, is
    // skipped; one far longer than any record is not even parsed.
    ParsedJson record = line.size() <= kMaxRecordBytes ? ParseJsonText(line) : ParsedJson{};
    if (end != std::string::npos && !record.error && IsRecord(record.value)) {
      read.records.push_back(std::move(record.value));
      continue;
    }
    read.warnings.push_back(
        file + ":" + std::to_string(line_number) +
        (end == std::string::npos ? ": a torn last line, skipped" : ": not a record, skipped"));
  }
}

bool Digits(const std::string& text, size_t at, size_t count) {
  if (at + count > text.size()) return false;
  for (size_t i = at; i < at + count; ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) return false;
  }
  return true;
}
}  // namespace

const char* StatusOf(const TransferReport& r) {
  if (r.failure && std::holds_alternative<Mismatch>(*r.failure)) return "mismatch";
  if (r.failure && std::holds_alternative<Interrupted>(*r.failure)) return "interrupted";
  if (r.failure) return "failed";
  if (FileFailureOf(r) != nullptr) return "file error";
  return "ok";
}

const char* ReasonCodeOf(const TransferReport& r) {
  if (r.failure) return ReasonCode(*r.failure);
  if (FileFailureOf(r) != nullptr) return ReasonCode(Reason::File);
  return nullptr;
}

std::string UtcTime(std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string RecordLine(const TransferRequest& request, const TransferReport& report,
                       const BoardIdentity& board, const std::string& host, std::time_t when) {
  Json j{{"time", UtcTime(when)},
         {"version", kProgramVersion},
         {"host", TextOrNull(host)},
         {"kind", request.dry_run ? "dry-run" : KindName(request.kind)},
         {"port", request.port},
         {"by_id", TextOrNull(board.by_id)},
         {"serial", TextOrNull(board.serial)},
         {"usb_id", TextOrNull(board.usb_id)},
         {"file", TextOrNull(request.file)}};
  j["sha256"] = DigestOf(request, report);
  j["changed"] = ChangedOf(request, report);
  j["verified"] = report.verified && !request.dry_run;
  const bool finding = DryRunFinding(request, report);
  j["result"] = finding ? "ok" : StatusOf(report);
  const char* reason = finding ? nullptr : ReasonCodeOf(report);
  j["reason"] = reason != nullptr ? Json(reason) : Json();
  j["seconds"] = report.seconds;
  j["backup"] = TextOrNull(report.backup);
  j["retries"] = report.retries;
  // Names in another encoding than UTF-8 come out with U+FFFD in their
  // place, and no control character of theirs raw.
  return JsonControlsEscaped(j.dump(-1, ' ', false, Json::error_handler_t::replace)) + "\n";
}

std::vector<FileError> KeepRecord(FileStore& files, const HistorySetup& history,
                                  const std::string& line) {
  std::vector<FileError> failed;
  if (!history.file.empty()) {
    FileOutcome error = files.AppendRecord(history.file, line, history.rotate_at);
    // The first record of all makes the state folder.
    const size_t slash = history.file.rfind('/');
    if (error && error->cause == FileError::Cause::Missing && slash != std::string::npos &&
        !files.MakePrivateFolders(history.file.substr(0, slash)))
      error = files.AppendRecord(history.file, line, history.rotate_at);
    if (error) failed.push_back(std::move(*error));
  }
  if (!history.log.empty()) {
    // The log is the user's own file: it grows as they let it.
    if (FileOutcome error = files.AppendRecord(history.log, line, INT64_MAX))
      failed.push_back(std::move(*error));
  }
  return failed;
}

std::optional<std::string> SinceTime(const std::string& text) {
  if (!Digits(text, 0, 4) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2) ||
      text[7] != '-' || !Digits(text, 8, 2))
    return std::nullopt;
  std::string rest = text.substr(10);
  if (!rest.empty() && rest.back() == 'Z') rest.pop_back();
  if (rest.empty()) return text.substr(0, 10) + "T00:00:00Z";
  const bool minutes = rest.size() == 6 && rest[0] == 'T' && Digits(rest, 1, 2) && rest[3] == ':' &&
                       Digits(rest, 4, 2);
  const bool seconds = rest.size() == 9 && rest[0] == 'T' && Digits(rest, 1, 2) && rest[3] == ':' &&
                       Digits(rest, 4, 2) && rest[6] == ':' && Digits(rest, 7, 2);
  if (minutes) return text.substr(0, 10) + rest + ":00Z";
  if (seconds) return text.substr(0, 10) + rest + "Z";
  return std::nullopt;
}

HistoryRead ReadHistory(FileStore& files, const std::string& file) {
  HistoryRead read;
  ReadRecords(files, file + ".1", read);
  if (!read.error) ReadRecords(files, file, read);
  return read;
}

bool Matches(const Json& record, const HistoryFilter& filter) {
  const auto text = [&record](const char* key) {
    return record.contains(key) && record[key].is_string() ? record[key].get<std::string>() : "";
  };
  if (!filter.serial.empty() && text("serial") != filter.serial) return false;
  if (!filter.port.empty() && text("port") != filter.port && text("by_id") != filter.port)
    return false;
  // Records name their time in one fixed form, so that text order is time order.
  return filter.since.empty() || text("time") >= filter.since;
}

}  // namespace qt77
