// The trace files of one run (--trace FILE, the settings file's trace for
// the menu): one per port, made at the first transfer on that port and
// written as the run goes, each line timed from the run's start.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/line_trace.h"

namespace qt77 {

// `name` with the port's name put before its extension: trace.txt and
// /dev/ttyUSB0 give trace.ttyUSB0.txt.
std::string TraceFileName(const std::string& name, const std::string& port);

class TraceFiles {
 public:
  // Each port's file is `name` itself or, `by_port`, TraceFileName's.
  TraceFiles(FileStore& files, Clock& clock, std::string name, bool by_port);
  TraceFiles(const TraceFiles&) = delete;
  TraceFiles& operator=(const TraceFiles&) = delete;

  // The port's trace, made at the first call (from any thread); nullptr when
  // its file cannot be made.
  LineTrace* For(const std::string& port);
  // What went wrong with the files, one line each ("cannot write the trace
  // t.txt: Permission denied").
  std::vector<std::string> Problems();
  // For(), as a job's trace source.
  TraceSource Source() {
    return [this](const std::string& port) { return For(port); };
  }

 private:
  FileStore& files_;
  Clock& clock_;
  const std::string name_;
  const bool by_port_;
  const int64_t start_ms_;
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<LineTrace>> traces_;  // by file name
  std::map<std::string, std::string> refused_;                // file name -> why
  std::map<std::string, std::string> files_of_;               // port -> file name
  std::map<std::string, std::string> port_of_;                // file name -> port
};

}  // namespace qt77
