// The --trace option and the run's trace files.
#include "cli/trace_option.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "storage/config_files.h"
#include "text/printable.h"

namespace qt77 {

// Takes --trace from its option to the messages after the run. RunWiringTest calls TraceOverwrites
// before OpenTraces, so a refused name makes no file, then checks `error` before using the port,
// and passes its exit code through FinishTraces last.
TraceOption OpenTraces(const std::string& name, const std::vector<std::string>& ports,
                       CliStreams& io) {
  TraceOption traces;
  if (name.empty()) return traces;
  traces.files = std::make_unique<TraceFiles>(io.files, io.clock, name, ports.size() != 1);
  for (const std::string& port : ports) {
    // A null trace must come with a recorded problem, as front() needs one; if two ports fail, the
    // first problem stays.
    if (traces.files->For(port) == nullptr) traces.error = traces.files->Problems().front();
  }
  return traces;
}

// Trace problems leave the exit code alone: 0 stays 0.
int FinishTraces(const TraceOption& traces, CliStreams& io, int code) {
  if (traces.files == nullptr) return code;
  for (const std::string& problem : traces.files->Problems())
    io.err << "qt77-config: " << EscapedText(problem) << "\n";
  return code;
}

std::string TraceOverwrites(FileStore& files, const std::string& trace, const std::string& file,
                            const char* being) {
  // Standard input is no file to overwrite, so "-" never reaches SameFile.
  if (trace.empty() || file.empty() || NamesStandardInput(file) || !files.SameFile(trace, file))
    return {};
  return "--trace names " + trace + ", the file being " + being;
}

// The parser keeps a reference to `name`, which must outlive parsing.
void AddTraceOption(CLI::App& sub, std::string& name) {
  sub.add_option("--trace", name,
                 "write every command and reply on the line to FILE, timed in ms from\n"
                 "the start (several ports: a file each, named by the port, as\n"
                 "line.ttyUSB0.txt for line.txt); FILE is a file, never standard\n"
                 "output (-)")
      ->type_name("FILE")
      ->check(WrittenFileName());
}

}  // namespace qt77
