// Making and naming the trace files of a run.
#include "jobs/line_traces.h"

#include <filesystem>
#include <map>

#include "storage/kept_image.h"

namespace qt77 {

std::string TraceFileName(const std::string& name, const std::string& port) {
  const std::filesystem::path path(name);
  const std::string stem = path.stem().string();
  const std::string extension = path.extension().string();
  // Only the last extension moves behind the port, and a name without one ends in the port:
  // "trace" gives "trace.ttyUSB0".
  return (path.parent_path() / (stem + "." + PortFileStem(port) + extension)).string();
}

TraceFiles::TraceFiles(FileStore& files, Clock& clock, std::string name, bool by_port)
    : files_(files),
      clock_(clock),
      name_(std::move(name)),
      by_port_(by_port),
      start_ms_(clock.NowMs()) {}

namespace {
// `file`, or with "-2", "-3"... before its extension once `taken` holds it.
std::string FreeName(const std::string& file, const std::map<std::string, std::string>& taken) {
  const std::filesystem::path path(file);
  std::string name = file;
  // Each try is built from `path`, not from the last `name`, so a third clash gives t-3.txt and
  // not t-2-3.txt. Only names handed out in this run count as taken.
  for (int n = 2; taken.count(name) != 0; ++n)
    name = (path.parent_path() /
            (path.stem().string() + "-" + std::to_string(n) + path.extension().string()))
               .string();
  return name;
}
}  // namespace

LineTrace* TraceFiles::For(const std::string& port) {
  // Held until the file is open, so two threads asking for the same port cannot both make its
  // trace.
  const std::lock_guard<std::mutex> lock(mutex_);
  // Each port writes a file of its own (its transfers come one after the
  // other), also where two ports' names give one file name.
  const std::string key = by_port_ ? port : std::string();
  // A port seen before gets its first answer again: a name without a trace means the file was
  // refused, and it is not tried a second time.
  if (const auto found = files_of_.find(key); found != files_of_.end()) {
    const auto trace = traces_.find(found->second);
    return trace != traces_.end() ? trace->second.get() : nullptr;
  }
  const std::string file = by_port_ ? FreeName(TraceFileName(name_, port), port_of_) : name_;
  // Noted before the file is opened, so that a refusal is remembered too and its name stays taken.
  files_of_[key] = file;
  port_of_[file] = key;
  CreatedFile created = files_.OpenLog(file);
  if (!created) {
    refused_[file] = created.error().reason.empty() ? "cannot be made" : created.error().reason;
    return nullptr;
  }
  auto trace = std::make_unique<LineTrace>(std::move(*created), clock_, start_ms_);
  // Entries are never erased, so the pointer holds as long as this object lives.
  return traces_.emplace(file, std::move(trace)).first->second.get();
}

std::vector<std::string> TraceFiles::Problems() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> problems;
  for (const auto& [file, why] : refused_)
    problems.push_back("cannot write the trace " + file + ": " + why);
  for (const auto& [file, trace] : traces_) {
    if (const FileOutcome& failed = trace->Failure())
      problems.push_back("cannot write the trace " + file + ": " + failed->reason);
  }
  return problems;
}

}  // namespace qt77
