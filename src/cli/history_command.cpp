// Registration of the history subcommand and its lines.
#include "cli/history_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <ostream>

#include "cli/script_output.h"
#include "jobs/history.h"
#include "text/printable.h"

namespace qt77 {

namespace {
using Json = nlohmann::ordered_json;

struct HistoryArgs {
  HistoryFilter filter;
  std::string since;  // as given
  bool json = false;
};

std::string Text(const Json& record, const char* key, const char* none = "-") {
  if (!record.contains(key) || !record[key].is_string()) return none;
  return EscapedText(record[key].get<std::string>());
}

// "ok", "failed (no-reply)".
std::string ResultText(const Json& record) {
  const std::string result = Text(record, "result");
  const std::string reason = Text(record, "reason", "");
  return reason.empty() || reason == result ? result : result + " (" + reason + ")";
}

// What a download changed: "35 bytes changed", "already held"; what a dry
// run found: "would change 3 bytes", "would change nothing".
std::string ChangedText(const Json& record) {
  if (!record.contains("changed") || !record["changed"].is_number_integer()) return "";
  const long long changed = record["changed"].get<long long>();
  const std::string bytes = std::to_string(changed) + (changed == 1 ? " byte" : " bytes");
  if (Text(record, "kind") == "dry-run")
    return changed == 0 ? "would change nothing" : "would change " + bytes;
  if (changed == 0) return Text(record, "result") == "ok" ? "already held" : "";
  return bytes + " changed";
}

// The columns of one record: time, kind, port, serial number, result, file,
// what changed.
std::vector<std::string> Columns(const Json& record) {
  return {Text(record, "time"), Text(record, "kind"), Text(record, "port"), Text(record, "serial"),
          ResultText(record),   Text(record, "file"), ChangedText(record)};
}

// The records in columns as wide as their widest entry; the last column is
// not padded.
void PrintAligned(const std::vector<Json>& records, std::ostream& out) {
  std::vector<std::vector<std::string>> rows;
  std::vector<size_t> widths;
  for (const Json& record : records) {
    rows.push_back(Columns(record));
    widths.resize(rows.back().size(), 0);
    for (size_t c = 0; c < rows.back().size(); ++c)
      widths[c] = std::max(widths[c], rows.back()[c].size());
  }
  for (const std::vector<std::string>& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << "\n";
  }
}

int RunHistory(HistoryArgs args, CliStreams& io) {
  const Refuser who{"history", args.json};
  if (!args.since.empty()) {
    const std::optional<std::string> since = SinceTime(args.since);
    if (!since)
      return Refuse(io, who, Refusal::Usage,
                    "--since takes a date (2026-12-23) or a UTC time (2026-12-23T14:05:09Z)");
    args.filter.since = *since;
  }
  if (io.jobs.history.file.empty())
    return Refuse(io, who, Refusal::File, "no state folder (HOME is not set), so no history");
  const HistoryRead read = ReadHistory(io.files, io.jobs.history.file);
  for (const std::string& warning : read.warnings)
    io.err << "qt77-config: " << EscapedText(warning) << "\n";
  if (read.error) return Refuse(io, who, Refusal::File, read.error->Message());
  std::vector<Json> shown;
  for (const Json& record : read.records) {
    if (Matches(record, args.filter)) shown.push_back(record);
  }
  if (args.json) {
    for (const Json& record : shown) io.out << JsonLine(record);
  } else {
    PrintAligned(shown, io.out);
  }
  return kExitOk;
}
}  // namespace

void AddHistoryCommand(CLI::App& app, CliAction& chosen) {
  auto args = std::make_shared<HistoryArgs>();
  CLI::App* sub = app.add_subcommand(
      "history", "list the record of every upload, download and verify, oldest first");
  sub->add_option("--serial", args->filter.serial,
                  "only the board whose USB adapter has this serial number")
      ->type_name("SERIAL");
  sub->add_option("--port", args->filter.port, "only this port (its name or by-id name)")
      ->type_name("DEV");
  sub->add_option("--since", args->since,
                  "only from this UTC date or time on (2026-12-23, 2026-12-23T14:05)")
      ->type_name("TIME");
  sub->add_flag("--json", args->json, "print each record as one JSON object, one a line");
  sub->footer(ExitStatusText({{"0", "success (also when there is no history yet)"},
                              {"2", "a usage error"},
                              {"3", "a file error: the history could not be read"}}));
  sub->callback(
      [&chosen, args] { chosen = [args](CliStreams& io) { return RunHistory(*args, io); }; });
}

}  // namespace qt77
