// qt77-sim: a stand-in for the QT-77 on a pseudo-terminal or a serial
// device, answering the transfer protocol with the faults a test asks for.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "device.h"
#include "image_file.h"
#include "line.h"
#include "sim_options.h"

namespace qt77sim {
namespace {

// A command left half-sent for this long is dropped, so a client that gave
// up in the middle of one does not leave the next client out of step.
constexpr auto kPartialCommandLimit = std::chrono::milliseconds(500);

struct Simulator {
  const SimOptions& options;
  Device device;
  Line line;
  std::FILE* trace = nullptr;

  void Save() {
    std::string error;
    if (!options.save_file.empty() && !SaveImage(options.save_file, device.image(), error))
      std::cerr << "qt77-sim: " << error << "\n";
  }

  void Trace(const std::string& text) {
    if (trace == nullptr) return;
    std::fprintf(trace, "%s\n", text.c_str());
    std::fflush(trace);
  }

  // Carries out one command whose last byte arrived at `arrival`; false when
  // the line is to be closed.
  bool Run(const Command& command, SimClock::time_point arrival) {
    Trace(command.Trace());
    const Reply reply = device.Handle(command);
    if (reply.hang_up) return false;
    if (command.letter == 'Q') Save();
    if (reply.bytes.empty()) return true;
    return line.Send(reply.bytes, reply.gap_ms,
                     arrival + std::chrono::milliseconds(reply.delay_ms));
  }

  // Loads the image, opens the trace and the line.
  bool Start(std::string& error) {
    if (!options.load_file.empty() && !LoadImage(options.load_file, device.image(), error)) {
      return false;
    }
    if (!options.trace_file.empty()) {
      trace = std::fopen(options.trace_file.c_str(), "a");
      if (trace == nullptr) {
        error = "cannot open " + options.trace_file;
        return false;
      }
    }
    return options.device.empty() ? line.CreatePty(error) : line.OpenDevice(options.device, error);
  }

  // The presses whose time has come go on the line; the time of the next.
  SimClock::time_point Emit(SimClock::time_point started, size_t& next) {
    const auto& emits = options.emits;
    for (; next < emits.size(); ++next) {
      const auto when = started + std::chrono::milliseconds(emits[next].at_ms);
      if (when > SimClock::now()) return when;
      Trace("emit " + std::to_string(emits[next].bytes.size()) + " bytes");
      line.Send(emits[next].bytes, 0, SimClock::now());
    }
    return SimClock::time_point::max();
  }

  // Bytes in, commands out, until a stop signal, a hang-up or a lost line;
  // the presses asked for go out at their times.
  void Serve(SimClock::time_point started) {
    CommandParser parser;
    SimClock::time_point last_byte = SimClock::now();
    size_t next_emit = 0;
    while (!StopRequested()) {
      const auto emit_at = Emit(started, next_emit);
      const auto partial_limit =
          parser.Partial() ? last_byte + kPartialCommandLimit : SimClock::time_point::max();
      std::vector<unsigned char> bytes;
      if (!line.Read(bytes, std::min(emit_at, partial_limit))) return;
      const auto read_at = SimClock::now();
      if (bytes.empty() && parser.Partial() && read_at >= partial_limit) {
        Trace("? partial command dropped");
        parser.Drop();
      }
      for (const unsigned char byte : bytes) {
        const auto arrival = line.Arrival(read_at);
        const std::optional<Command> command = parser.Feed(byte);
        if (command && !Run(*command, arrival)) return;
      }
      if (!bytes.empty()) last_byte = SimClock::now();
    }
  }
};

int Main(const std::vector<std::string>& args) {
  const SimOptions options = ParseSimOptions(args);
  if (!options.error.empty()) {
    std::cerr << "qt77-sim: " << options.error << "\nTry 'qt77-sim --help'.\n";
    return 2;
  }
  if (options.help) {
    std::cout << SimHelpText();
    return 0;
  }
  if (options.version) {
    std::cout << "qt77-sim " << qt77::kProgramVersion << "\n";
    return 0;
  }
  const SimClock::time_point started = SimClock::now();
  Simulator sim{options, Device(options), {}, nullptr};
  std::string error;
  if (!sim.Start(error)) {
    std::cerr << "qt77-sim: " << error << "\n";
    return 1;
  }
  sim.line.SetBaud(options.baud);
  InstallStopSignals();
  // Stray bytes go first, so they wait in the line before any client opens it.
  if (!options.stray.empty()) sim.line.Send(options.stray, 0, SimClock::now());
  std::cout << sim.line.path() << std::endl;
  sim.Serve(started);
  sim.line.Close();
  sim.Save();
  if (sim.trace != nullptr) std::fclose(sim.trace);
  return 0;
}

}  // namespace
}  // namespace qt77sim

int main(int argc, char** argv) {
  return qt77sim::Main(std::vector<std::string>(argv + 1, argv + argc));
}
