// The test subcommand: its configuration, its line mode and its summary.
#include "cli/wiring_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <ostream>

#include "cli/auto_port.h"
#include "cli/script_output.h"
#include "cli/trace_option.h"
#include "jobs/transfer_job.h"
#include "platform/key_decoding.h"
#include "platform/machine.h"
#include "platform/net_name.h"
#include "storage/config_files.h"
#include "text/printable.h"
#include "wiring/test_controls.h"
#include "wiring/wiring_summary.h"

namespace qt77 {

namespace {
struct WiringArgs {
  std::string file;  // empty: upload the configuration from the port
  std::string port;
  std::string trace;  // --trace FILE: the upload's exchange, and the codes in line mode
  std::string log;    // --log FILE: the upload's record, as in the history
  bool plain = false, json = false;
};

// How long the line mode waits before it looks at the signals again.
constexpr int kWakeMs = 200;
// A lone Esc is told from the start of a key sequence by this pause.
constexpr int kEscPauseMs = 25;

// Why the wiring test's line ended it: a server's flood is named as such.
std::string LineFailedText(bool flood) {
  return flood ? "the server floods the line; the test ended there"
               : "the line failed; the test ended there";
}

// A failure of the test: its line on stderr, the names in it escaped, and
// with --json one object on standard output, as the other device commands
// give. The exit code.
int TestFailed(CliStreams& io, bool json, const std::string& reason, const std::string& message) {
  io.err << "qt77-config: " << EscapedText(message) << "\n";
  if (json) {
    nlohmann::ordered_json j{{"command", "test"}, {"status", "failed"}, {"reason", reason}};
    j["message"] = message;
    io.out << JsonLine(j);
  }
  return kExitDevice;
}

// The configuration a test matches presses against; nullopt after the
// complaint, whose exit code `code` is.
struct TestConfigResult {
  std::optional<ConfigText> config;
  int code = kExitOk;
};

// The configuration from the file, or read from the device.
TestConfigResult TestConfig(const WiringArgs& args, CliStreams& io, LineTrace* trace) {
  if (!args.file.empty()) {
    ConfigFile file = ReadConfigByName(io.files, args.file);
    int code = kExitOk;
    if (!file.config) code = Refuse(io, {"test", args.json}, Refusal::File, file.error->Message());
    for (const std::string& warning : file.warnings)
      io.err << "qt77-config: warning: " << EscapedText(warning) << "\n";
    return {std::move(file.config), code};
  }
  const std::vector<std::unique_ptr<SerialPort>> serial = io.ports({args.port}, false);
  TransferRequest request;  // an upload; nothing else goes to the device
  request.port = args.port;
  const StopWatch signals = ListenForStop(io);
  request.stop = signals.Request();
  JobSetup setup = io.jobs;
  setup.history.log = args.log;
  if (trace != nullptr) setup.trace = [trace](const std::string&) { return trace; };
  const TransferReport result = RunJob(*serial.front(), {io.files, io.clock, setup}, request);
  if (result.failure)
    return {std::nullopt,
            TestFailed(io, args.json, ReasonCode(*result.failure),
                       args.port + ": " + Describe(*result.failure, LineKindOf(args.port)))};
  std::optional<ConfigText> config = ReadConfig(result.read);
  if (!config)
    return {std::nullopt, TestFailed(io, args.json, RefusalReason(Refusal::File),
                                     args.port + ": the device's configuration is not valid")};
  return {std::move(config), kExitOk};
}

void Print(const PressMatcher& matcher, const std::vector<Arrival>& arrivals, std::ostream& out) {
  for (const Arrival& a : arrivals) out << ArrivalLine(matcher, a) << "\n";
  out.flush();
}

// The keys of standard input: in PC keycode mode the arrivals, in RS-232
// mode only the end key. False when the test ends.
bool TakeKeys(PressMatcher& matcher, const std::vector<std::string>& keys, std::ostream& out) {
  for (const std::string& key : keys) {
    const TestControl control = ControlOf(matcher, key);
    if (control == TestControl::End) return false;
    if (control == TestControl::Clear) matcher.Clear();
    if (control == TestControl::None && !matcher.rs232()) Print(matcher, matcher.Feed(key), out);
  }
  return true;
}

// The received bytes, each an arrival; false when the line failed.
bool TakeCodes(PressMatcher& matcher, SerialPort& serial, int wait_ms, std::ostream& out) {
  const WaitResult result = serial.WaitForByte(wait_ms);
  if (result == WaitResult::Failed) return false;
  if (result == WaitResult::Timeout && matcher.Pending()) Print(matcher, matcher.Flush(), out);
  for (int n = std::min(serial.Waiting(), kCodesPerTurn); n > 0; --n) {
    const int byte = serial.ReadByte();
    if (byte < 0) return false;
    Print(matcher, matcher.Feed(std::string(1, static_cast<char>(byte))), out);
  }
  return serial.Waiting() >= 0;
}

// One line per arrival until the end key, the end of the input (standard
// input in PC keycode mode, the line in RS-232 mode) or a signal.
TestOutcome RunLineMode(PressMatcher& matcher, const std::string& port, CliStreams& io,
                        LineTrace* trace) {
  std::ostream& out = io.out;
  // The stop listener outlives the port, whose waits it ends too (a network
  // port's connect among them).
  const StopWatch signals = ListenForStop(io);
  const std::vector<std::unique_ptr<SerialPort>> port_made = io.ports({port}, false);
  std::optional<TracingPort> traced;
  if (trace != nullptr) traced.emplace(*port_made.front(), *trace, "arrived");
  SerialPort& serial = traced ? static_cast<SerialPort&>(*traced) : *port_made.front();
  serial.EndWaitsWhen(signals.Request());
  if (matcher.rs232()) {
    if (const Outcome failure = OpenDevice(serial, port))
      return {kExitDevice, port + ": " + Describe(*failure, LineKindOf(port)), false,
              ReasonCode(*failure)};
  }
  const std::unique_ptr<KeyInput> input = io.keys ? io.keys() : nullptr;
  KeySequenceDecoder decoder;
  bool input_open = input != nullptr, line_failed = false;
  for (bool going = true; going && signals.Signal() == 0;) {
    const bool waiting = matcher.Pending() && !matcher.rs232();
    int wait_ms = decoder.Pending() ? kEscPauseMs : waiting ? kSequencePauseMs : kWakeMs;
    if (matcher.rs232()) {
      going = TakeCodes(matcher, serial, kWakeMs / 4, out);
      line_failed = !going;
      wait_ms = 0;
    }
    if (!input_open) continue;
    std::string bytes;
    const KeyInput::Result got = input->Wait(wait_ms, bytes);
    std::vector<std::string> keys = decoder.Feed(bytes);
    if (got == KeyInput::Result::Timeout && bytes.empty()) {
      keys = decoder.Flush();
      if (keys.empty() && waiting) Print(matcher, matcher.Flush(), out);
    }
    if (got == KeyInput::Result::End) {
      for (std::string& key : decoder.Flush()) keys.push_back(std::move(key));
      input_open = false;
      going = matcher.rs232();
    }
    going = TakeKeys(matcher, keys, out) && going;
  }
  const bool flood = serial.Trouble() == LineTrouble::Flood;
  const std::string failed = line_failed ? port + ": " + LineFailedText(flood) : "";
  serial.Close();
  Print(matcher, matcher.Flush(), out);
  return {signals.Signal() != 0 ? 128 + signals.Signal() : 0, failed, true,
          line_failed ? ReasonCode(flood ? Reason::ServerFloods : Reason::DeviceGone) : ""};
}

// The arguments with the settings file's port when none is given; the
// usage complaint, or empty.
std::string WithDefaultPort(WiringArgs& args, CliStreams& io) {
  if (!args.port.empty()) return {};
  const DefaultsResult defaults = DefaultsOf(io);
  if (!defaults.error.empty()) return defaults.error;
  args.port = CommandPortOf(defaults.settings).value_or("");
  if (args.file.empty() && args.port.empty())
    return "test needs a configuration FILE, or -p PORT to upload it from";
  return {};
}

// The port the arguments name: the settings file's without -p, the one USB
// serial adapter for auto; the usage complaint, or empty.
std::string ChoosePort(WiringArgs& args, CliStreams& io) {
  if (std::string problem = WithDefaultPort(args, io); !problem.empty()) return problem;
  if (args.port != kAutoPort) return NetNameProblem(args.port);
  const AutoPortChoice choice = ChooseAutoPort(SerialDevicesOf(io));
  args.port = choice.port;
  return choice.error;
}

// The test once its port and trace are settled.
int TestWith(const WiringArgs& args, CliStreams& io, LineTrace* trace) {
  const Refuser who{"test", args.json};
  const TestConfigResult tested = TestConfig(args, io, trace);
  if (!tested.config) return tested.code;
  const ConfigText& config = *tested.config;
  if (config.rs232 && args.port.empty())
    return Refuse(io, who, Refusal::Usage,
                  "the configuration sends RS-232 codes: give -p PORT, the serial port they "
                  "arrive on");
  PressMatcher matcher(config);
  TestOutcome outcome;
  if (args.plain || !io.test_page) {
    outcome = RunLineMode(matcher, args.port, io, trace);
  } else {
    outcome = io.test_page(matcher, args.port);
  }
  if (!outcome.ran) return TestFailed(io, args.json, outcome.reason, outcome.error);
  if (!outcome.error.empty()) io.err << "qt77-config: " << EscapedText(outcome.error) << "\n";
  io.out << (args.json ? SummaryJson(matcher) : SummaryText(matcher)) << "\n";
  io.out.flush();
  return Passed(matcher) ? kExitOk : kExitDevice;
}

int RunWiringTest(WiringArgs args, CliStreams& io) {
  const Refuser who{"test", args.json};
  if (const std::string problem = ChoosePort(args, io); !problem.empty())
    return Refuse(io, who, Refusal::Usage, problem);
  if (!args.trace.empty() && args.port.empty())
    return Refuse(io, who, Refusal::Usage, "--trace traces the line of -p PORT: give one");
  if (const std::string problem = TraceOverwrites(io.files, args.trace, args.file, "read");
      !problem.empty())
    return Refuse(io, who, Refusal::Usage, problem);
  if (!args.log.empty() && !args.file.empty() && args.file != "-" &&
      io.files.SameFile(args.log, args.file))
    return Refuse(io, who, Refusal::Usage,
                  "--log names " + args.log + ", the command's configuration file");
  const TraceOption traces = OpenTraces(args.trace, {args.port}, io);
  if (!traces.error.empty()) return Refuse(io, who, Refusal::File, traces.error);
  LineTrace* trace = traces.files != nullptr ? traces.files->For(args.port) : nullptr;
  return FinishTraces(traces, io, TestWith(args, io, trace));
}
}  // namespace

void AddWiringCommand(CLI::App& app, CliAction& chosen) {
  auto args = std::make_shared<WiringArgs>();
  CLI::App* sub = app.add_subcommand("test",
                                     "press every button and see which crossing or input it lands "
                                     "on (exit 0: all seen, nothing unexpected)");
  sub->add_option("FILE", args->file,
                  "the configuration (FILE.json or a 512-byte image; '-': standard input,\n"
                  "either form); without it, it is uploaded from the device on --port")
      ->type_name("FILE")
      ->check(FileName());
  sub->add_option("-p,--port", args->port,
                  "the serial port: RS-232 codes arrive on it, and the upload comes from it\n"
                  "(auto: the one USB serial adapter present; default: port, else com1,\n"
                  "of the settings file)")
      ->type_name("DEV")
      ->check(DeviceName());
  sub->add_flag("--plain", args->plain,
                "no full screen: one line per arrival on standard output, then the summary");
  sub->add_flag("--json", args->json, "print the summary as one JSON object");
  AddTraceOption(*sub, args->trace);
  AddLogOption(*sub, args->log, "its upload (without FILE)");
  sub->footer(ExitStatusText(
      {{"0", "every position the configuration uses was seen, and nothing else"},
       {"1", "a position was not seen, an unexpected key or code came, or the port failed"},
       {"2", "a usage error"},
       {"3", "a file error: FILE could not be read"}}));
  sub->callback(
      [&chosen, args] { chosen = [args](CliStreams& io) { return RunWiringTest(*args, io); }; });
}

}  // namespace qt77
