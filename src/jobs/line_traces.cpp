// Making and naming the trace files of a run.
#include "jobs/line_traces.h"

#include <filesystem>

#include "storage/kept_image.h"

namespace qt77 {

std::string TraceFileName(const std::string& name, const std::string& port) {
  const std::filesystem::path path(name);
  const std::string stem = path.stem().string();
  const std::string extension = path.extension().string();
  return (path.parent_path() / (stem + "." + PortFileStem(port) + extension)).string();
}

TraceFiles::TraceFiles(FileStore& files, Clock& clock, std::string name, bool by_port)
    : files_(files),
      clock_(clock),
      name_(std::move(name)),
      by_port_(by_port),
      start_ms_(clock.NowMs()) {}

LineTrace* TraceFiles::For(const std::string& port) {
  const std::string file = by_port_ ? TraceFileName(name_, port) : name_;
  const std::lock_guard<std::mutex> lock(mutex_);
  if (const auto found = traces_.find(file); found != traces_.end()) return found->second.get();
  if (refused_.count(file) != 0) return nullptr;
  CreatedFile created = files_.OpenLog(file);
  if (!created) {
    refused_[file] = created.error().reason.empty() ? "cannot be made" : created.error().reason;
    return nullptr;
  }
  auto trace = std::make_unique<LineTrace>(std::move(*created), clock_, start_ms_);
  return traces_.emplace(file, std::move(trace)).first->second.get();
}

std::vector<std::string> TraceFiles::Problems() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> problems;
  for (const auto& [file, why] : refused_)
    problems.push_back("cannot write the trace " + file + ": " + why);
  for (const auto& [file, trace] : traces_) {
    if (!trace->Failure().empty())
      problems.push_back("cannot write the trace " + file + ": " + trace->Failure());
  }
  return problems;
}

}  // namespace qt77
