// --trace FILE of the device subcommands: the trace files of the run, made
// before any port opens, and what went wrong writing them, said at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"
#include "jobs/line_traces.h"

namespace CLI {
class App;
}

namespace qt77 {

struct TraceOption {
  std::unique_ptr<TraceFiles> files;  // nullptr: no trace asked
  std::string error;  // a file that cannot be made: the command stops with a file error
};

// The traces of `name` (empty: none). With one port the file is `name`
// itself; with several, or none known yet (a bench), each port's file is
// named by its port (trace.ttyUSB0.txt).
TraceOption OpenTraces(const std::string& name, const std::vector<std::string>& ports,
                       CliStreams& io);
// Says on stderr what went wrong writing the traces; returns `code`.
int FinishTraces(const TraceOption& traces, CliStreams& io, int code);

// The usage complaint when the trace would write over `file`, the
// configuration being `being` ("read", "written"); empty otherwise.
std::string TraceOverwrites(FileStore& files, const std::string& trace, const std::string& file,
                            const char* being);

void AddTraceOption(CLI::App& sub, std::string& name);

}  // namespace qt77
