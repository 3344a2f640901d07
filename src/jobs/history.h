// The record of every finished transfer: one JSON line each in the history
// (history.jsonl in the state folder, rotated at a size with one older file
// kept) and in the --log file, written by either face through the one place
// every transfer finishes in; and the history read back, a torn or foreign
// line skipped with a warning.
#pragma once

#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "jobs/transfer_job.h"

namespace qt77 {

// The report's outcome in one word, as the command line's --json gives it:
// "ok", "failed", "mismatch", "interrupted", "file error".
const char* StatusOf(const TransferReport& report);
// Its stable reason code, nullptr after a success.
const char* ReasonCodeOf(const TransferReport& report);

// The record of one transfer finished at `when`, as one JSON line with its
// newline: time (UTC), version, host, kind, port, by_id, serial, usb_id,
// file, sha256, changed, verified, result, reason, seconds, backup, retries.
std::string RecordLine(const TransferRequest& request, const TransferReport& report,
                       const BoardIdentity& board, const std::string& host, std::time_t when);

// Appends the line to the history and the log; what could not be written.
std::vector<FileError> KeepRecord(FileStore& files, const HistorySetup& history,
                                  const std::string& line);

// "2026-12-23T14:05:09Z" for that time.
std::string UtcTime(std::time_t when);
// A time given as --since takes it: a date ("2026-12-23"), or a date and
// time with or without seconds and Z ("2026-12-23T14:05", "...:09Z"), in
// UTC. The full form that records compare with; nullopt when it is none.
std::optional<std::string> SinceTime(const std::string& text);

struct HistoryRead {
  std::vector<nlohmann::ordered_json> records;  // oldest first
  std::vector<std::string> warnings;            // one for each line skipped
  std::optional<FileError> error;               // a history that could not be read
};
// The older file, then the current one; a history not kept yet is empty.
HistoryRead ReadHistory(FileStore& files, const std::string& file);

// What the history subcommand shows: records of this serial number, this
// port (by its name or its by-id name) and from this time on (SinceTime's
// form); an empty choice takes every record.
struct HistoryFilter {
  std::string serial;
  std::string port;
  std::string since;
};
bool Matches(const nlohmann::ordered_json& record, const HistoryFilter& filter);

}  // namespace qt77
