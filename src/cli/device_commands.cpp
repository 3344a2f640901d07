// Registration of the device subcommands, the checks made before any port
// opens, and the summary lines, JSON objects and exit code after the ports
// are served.
#include "cli/device_commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/auto_port.h"
#include "cli/dry_run.h"
#include "cli/hot_plug.h"
#include "cli/port_jobs.h"
#include "cli/progress_board.h"
#include "cli/script_output.h"
#include "cli/trace_option.h"
#include "jobs/history.h"
#include "platform/clock.h"
#include "platform/net_name.h"
#include "platform/port_presence.h"
#include "storage/config_files.h"
#include "text/printable.h"
#include "text/show_text.h"

namespace qt77 {

namespace {
using Kind = TransferKind;
// The longest --wait: a day.
constexpr int kMaxWaitSeconds = 86400;

struct TransferArgs {
  Kind kind = Kind::Upload;
  std::vector<std::string> ports;
  std::vector<std::string> serials;  // --serial: USB adapters by serial number
  int wait_seconds = 0;              // --wait[=SECONDS]
  bool wait = false;                 // --wait was given
  bool watch = false;                // download --watch: the production bench
  std::string file;                  // download, verify: the image file; upload: -o
  std::string backup;                // --backup FILE
  // download: the later of --verify and --no-verify, of --backup and
  // --no-backup; empty when neither was given.
  std::optional<bool> verify, take_backup;
  std::optional<int> backups_kept;  // --keep-backups N
  TransferChoices choices;          // the checks settled over the settings file
  std::string log;                  // --log FILE: each port's record there too
  std::string trace;                // --trace FILE: the exchange on the line
  std::optional<int> retries;       // --retries N
  bool dry_run = false;             // download --dry-run: read and compare, write nothing
  bool quiet = false, json = false;
  bool force = false;  // --force: open a port that another program is seen holding
  bool every = false;  // download --all: write every address, not only those that differ
};

// Why the port's transfer failed; a download that ended while it wrote
// (interrupted, the line gone, no reply) also says what the device may
// hold now, and one that ended after its backup where the old image was
// kept.
std::string FailureText(const PortReport& pr) {
  const TransferReport& r = pr.report;
  // Over the network it is the connection that went, not (as far as can be
  // seen) the device.
  std::string text = Describe(*r.failure, LineKindOf(pr.request.port));
  if (std::holds_alternative<Mismatch>(*r.failure)) return text;
  const char command = CommandOf(*r.failure);
  if (command == 'W' || command == 'S') text += "; the device may hold a partial image";
  const bool interrupted = std::holds_alternative<Interrupted>(*r.failure);
  if (!r.backup.empty() && (interrupted || command == 'W' || command == 'S' || command == 'K'))
    text += "; its old image is in " + r.backup;
  return text;
}

std::string DownloadDone(const TransferRequest& request, const TransferReport& r) {
  if (!r.changed) return "already holds this image";
  if (!request.choices.verify) return "written (512 bytes)";
  if (r.rewrote)
    return "written and verified (512 bytes: the device had not kept what was not written, so "
           "all of it was written again)";
  if (r.written < kImageSize)
    return "written and verified (" + std::to_string(r.written) +
           (r.written == 1 ? " byte changed)" : " bytes changed)");
  return "written and verified (512 bytes)";
}

// What a transfer that succeeded did, for its summary line.
std::string DoneText(const PortReport& pr) {
  switch (pr.request.kind) {
    case Kind::Upload:
      if (pr.request.save_to.empty()) return "read (512 bytes)";
      return "read into " + pr.request.save_to + " (512 bytes)";
    case Kind::Download:
      return DownloadDone(pr.request, pr.report);
    case Kind::Verify:
      break;
  }
  return "the device holds the file (512 bytes)";
}

// The file error of the report in words; empty when there is none.
std::string FileErrorText(const TransferReport& r) {
  const FileError* error = FileFailureOf(r);
  return error != nullptr ? error->Message() : "";
}

using Json = nlohmann::ordered_json;

// An image address, or null for a step that has none (E, K, S).
Json AddressJson(int address) { return address == kNoAddress ? Json() : Json(address); }

// The port's stable reason code, null after a success.
Json ReasonJson(const TransferReport& r) {
  const char* reason = ReasonCodeOf(r);
  return reason != nullptr ? Json(reason) : Json();
}

// The places where the device's image differs from the file's, by name
// as diff names them (from the device to the file), after a mismatch;
// nullopt after anything else, or when the device's image is not one the
// decoder takes.
std::optional<std::vector<Change>> MismatchPlaces(const PortReport& pr) {
  const Outcome& failure = pr.report.failure;
  if (!failure || !std::holds_alternative<Mismatch>(*failure)) return std::nullopt;
  return ImageChanges(pr.report.read, pr.request.image);
}

Json JsonOf(const PortReport& pr, Kind kind) {
  const TransferReport& r = pr.report;
  Json j{{"port", pr.request.port}, {"command", KindName(kind)}, {"status", StatusOf(r)}};
  j["reason"] = ReasonJson(r);
  if (r.failure) {
    j["message"] = FailureText(pr);
  } else if (FileFailureOf(r) != nullptr) {
    j["message"] = FileErrorText(r);
  } else {
    j["message"] = DoneText(pr);
  }
  j["address"] = AddressJson(r.failure ? AddressOf(*r.failure) : kNoAddress);
  if (!r.backup.empty()) j["backup"] = r.backup;
  if (!r.backup_note.empty()) j["note"] = r.backup_note;
  if (r.failure && std::holds_alternative<Mismatch>(*r.failure)) {
    Json list = Json::array();
    for (const Difference& d : std::get<Mismatch>(*r.failure).differences)
      list.push_back({{"address", d.address}, {"device", d.device}, {"file", d.expected}});
    j["differences"] = list;
    const std::optional<std::vector<Change>> places = MismatchPlaces(pr);
    j["changes"] = places ? ChangesJson(*places) : Json();
  }
  if (kind == Kind::Download && Succeeded(r)) j["changed"] = r.changed;
  if (pr.request.retries > 0) j["retries"] = r.retries;
  j["seconds"] = r.seconds;
  return j;
}

// Under a mismatch's line: one line a place, or why there are none.
void PrintPlaces(const PortReport& pr, const std::string& port, std::ostream& err) {
  const Outcome& failure = pr.report.failure;
  if (!failure || !std::holds_alternative<Mismatch>(*failure)) return;
  for (const std::string& line : PlaceLines(port, pr.report.read, pr.request.image))
    err << line << "\n";
}

// Failures to err; successes to `done` unless quiet.
void PrintReport(const PortReport& pr, const TransferArgs& args, std::ostream& done,
                 std::ostream& err) {
  const TransferReport& r = pr.report;
  // Port and file names are shown with their control characters escaped.
  const std::string port = EscapedText(pr.request.port);
  if (!r.backup.empty() && !args.quiet && !args.watch)
    done << port << ": backup of the device's image: " << EscapedText(r.backup) << "\n";
  if (!r.backup_note.empty()) err << port << ": " << EscapedText(r.backup_note) << "\n";
  if (r.failure) {
    err << port << ": " << EscapedText(FailureText(pr)) << "\n";
    PrintPlaces(pr, port, err);
  } else if (FileFailureOf(r) != nullptr) {
    err << port << ": " << EscapedText(FileErrorText(r)) << "\n";
  } else if (!args.quiet) {
    done << port << ": " << EscapedText(DoneText(pr)) << "\n";
  }
}

// What a download would change on a port whose image was read.
void PrintDryRun(const PortReport& pr, const TransferArgs& args, std::ostream& out) {
  if (args.json) {
    out << JsonLine(DryRunJson(pr));
  } else if (!args.quiet) {
    for (const std::string& line : DryRunLines(pr)) out << line << "\n";
  }
}

// The port's warnings (a slow USB adapter), to stderr in either form unless quiet.
void PrintNotes(const PortReport& r, const TransferArgs& args, std::ostream& err) {
  if (args.quiet) return;
  for (const std::string& note : r.report.notes) err << EscapedText(note) << "\n";
  if (r.report.retries > 0)
    err << EscapedText(r.request.port) << ": " << r.report.retries
        << (r.report.retries == 1 ? " command" : " commands")
        << " sent again after no reply in time\n";
}

// 1 for any device failure, else 3 for a file error, else 4 for a mismatch.
int ExitCodeOf(const std::vector<PortReport>& reports) {
  int code = kExitOk;
  for (const PortReport& pr : reports) {
    const TransferReport& r = pr.report;
    if (r.failure && !std::holds_alternative<Mismatch>(*r.failure)) return kExitDevice;
    if (FileFailureOf(r) != nullptr) code = kExitFile;
    if (code == kExitOk && r.failure) code = kExitMismatch;
  }
  return code;
}

// The ports named, by path and by serial number.
size_t PortCount(const TransferArgs& args) { return args.ports.size() + args.serials.size(); }

// Two ports that are one device (a link, a by-id name), or whose uploads
// into a folder would get one file name.
std::string SharedPortProblem(const TransferArgs& args, const CliStreams& io) {
  // Each port's device number and file name once, not once for every pair.
  std::vector<std::optional<uint64_t>> numbers;
  std::vector<std::string> stems;
  for (const std::string& port : args.ports) {
    numbers.push_back(io.devices.device_number ? io.devices.device_number(port) : std::nullopt);
    stems.push_back(PortFileStem(port));
  }
  for (size_t i = 0; i < args.ports.size(); ++i) {
    for (size_t k = 0; k < i; ++k) {
      const std::string& a = args.ports[k];
      const std::string& b = args.ports[i];
      if (a == b || (numbers[k] && numbers[k] == numbers[i]))
        return a + " and " + b + " are the same device";
      if (args.kind == Kind::Upload && stems[k] == stems[i])
        return a + " and " + b + " would both be saved as " + SavedFileIn(args.file, stems[k]);
    }
  }
  return {};
}

// An output that would overwrite an input or another output; empty when
// none does.
std::string OverwriteProblem(const TransferArgs& args, const CliStreams& io) {
  if (args.kind == Kind::Download && !args.backup.empty() &&
      io.files.SameFile(args.backup, args.file))
    return "--backup names " + args.backup + ", the file being downloaded";
  // The log grows by a line a port: it must not be the configuration.
  if (!args.log.empty() && args.file != "-" && io.files.SameFile(args.log, args.file))
    return "--log names " + args.log + ", the command's configuration file";
  if (!args.log.empty() && !args.backup.empty() && io.files.SameFile(args.log, args.backup))
    return "--log and --backup name one file";
  if (std::string problem = TraceOverwrites(io.files, args.trace, args.file,
                                            args.kind == Kind::Upload ? "written" : "read");
      !problem.empty())
    return problem;
  if (!args.trace.empty() && !args.backup.empty() && io.files.SameFile(args.trace, args.backup))
    return "--trace and --backup name one file";
  return SharedPortProblem(args, io);
}

// The usage complaint about the arguments, or empty.
std::string UsageProblem(const TransferArgs& args, const CliStreams& io) {
  const bool many = PortCount(args) > 1;
  if (PortCount(args) == 0)
    return "--port or --serial is required (or a port or com1 in the settings file)";
  for (const std::string& port : args.ports) {
    if (std::string problem = NetNameProblem(port); !problem.empty()) return problem;
  }
  if ((many || args.watch) && !args.backup.empty())
    return "--backup names one file: give one --port with it, without --watch";
  if (args.watch && !args.serials.empty()) return "--watch takes ports by name (-p), not --serial";
  if (args.watch && std::count(args.ports.begin(), args.ports.end(), kAutoPort) != 0)
    return "--watch takes ports by name or pattern, not -p auto";
  if (args.dry_run && args.watch) return "--dry-run reads each board once: not with --watch";
  if (args.dry_run && !args.backup.empty())
    return "--dry-run writes nothing, so it keeps no backup in --backup FILE";
  if (args.wait_seconds < 0) return "option '--wait' takes a whole number of seconds, 1 or more";
  if (!args.backup.empty() && args.take_backup == false)
    return "--backup and --no-backup exclude each other";
  if (args.kind == Kind::Upload && many && args.file == "-") return "'-o -' takes one --port";
  if (args.kind == Kind::Upload && many && !io.files.IsFolder(args.file))
    return "with several ports, -o names a folder";
  return OverwriteProblem(args, io);
}

// The command line over the settings file: the port when none is named, the
// download's checks when the command line says nothing of them.
TransferArgs WithDefaults(TransferArgs args, const TransferSettings& file) {
  if (args.ports.empty() && args.serials.empty()) {
    if (const std::optional<std::string> port = CommandPortOf(file)) args.ports.push_back(*port);
  }
  TransferSettings given;
  given.verify = args.verify;
  given.backup = args.take_backup;
  if (!args.backup.empty()) given.backup = true;
  given.backups_kept = args.backups_kept;
  args.choices = CommandChoices(Overlay(file, given));
  if (!args.retries) args.retries = file.retries.value_or(0);
  return args;
}

// A port that is not there, said before any port opens: exit status 1, as
// for a port that cannot be opened.
int RefuseMissing(CliStreams& io, const TransferArgs& args, const std::string& message) {
  io.err << "qt77-config: " << EscapedText(message) << "\n";
  if (args.json) {
    Json j{{"command", KindName(args.kind)},
           {"status", "failed"},
           {"reason", ReasonCode(Reason::NoDevice)}};
    j["message"] = message;
    io.out << JsonLine(j);
  }
  return kExitDevice;
}

// A subcommand's job; nullopt after the complaint, whose exit code `code` is.
struct MadeJob {
  std::optional<PortJob> job;
  int code = kExitOk;
};

// The job, with the file checked as R checks it.
MadeJob MakeJob(const TransferArgs& args, CliStreams& io) {
  PortJob job;
  job.request.kind = args.kind;
  job.request.file = args.file;
  job.request.choices = args.choices;
  job.request.write_all = args.every;
  job.request.backup_file = args.backup;
  job.request.retries = args.retries.value_or(0);
  // A dry run is a read and a compare: it never sends "K", "W" or "S".
  if (args.dry_run) job.request.kind = Kind::Verify;
  job.request.dry_run = args.dry_run;
  job.force_open = args.force;
  const Refuser who{KindName(args.kind), args.json};
  if (const std::string problem = UsageProblem(args, io); !problem.empty())
    return {std::nullopt, Refuse(io, who, Refusal::Usage, problem)};
  if (args.kind == Kind::Upload) {
    job.output_is_folder = PortCount(args) > 1;
    return {std::move(job)};
  }
  const ConfigFile file = ReadConfigByName(io.files, args.file);
  if (!file.config) return {std::nullopt, Refuse(io, who, Refusal::File, file.error->Message())};
  if (!file.note.empty() && !args.quiet)
    io.err << "qt77-config: " << EscapedText(file.note) << "\n";
  for (const std::string& warning : file.warnings) {
    if (!args.quiet) io.err << "qt77-config: warning: " << EscapedText(warning) << "\n";
  }
  job.request.image = file.image;
  return {std::move(job)};
}

// What a port's job keeps its images in, times itself by and talks over.
JobPlatform PlatformOf(const CliStreams& io, const JobSetup& setup) {
  return {{io.files, io.clock, setup}, io.ports};
}

ProgressStyle ProgressStyleOf(const TransferArgs& args, const CliStreams& io) {
  if (!io.err_is_terminal || args.quiet) return ProgressStyle::Off;
  // Lines redrawn in place must all be on the screen: cursor-up stops at
  // its top.
  const bool fit = io.err_rows == 0 || args.ports.size() < static_cast<size_t>(io.err_rows);
  return io.err_moves_cursor && fit ? ProgressStyle::Redraw : ProgressStyle::Plain;
}

// How many times the request goes over the image.
int PassesOf(const TransferRequest& request) {
  if (request.kind != Kind::Download) return 1;
  return 1 + (request.choices.backup ? 1 : 0) + (request.choices.verify ? 1 : 0);
}

// The ports of the serial numbers, by the machine's lookup.
SerialNumberPorts FindSerialNumbers(const CliStreams& io, const std::vector<std::string>& serials) {
  if (!io.devices.serial_numbers) return {{}, "no serial numbers can be looked up here"};
  return io.devices.serial_numbers(serials);
}

// Waits up to --wait's seconds for the serial numbers to be found and every
// port to open; false when a stop signal came first.
bool AwaitPorts(const TransferArgs& args, CliStreams& io, PortPresence& presence,
                const StopRequest& stop) {
  std::vector<std::string> watched = args.ports;
  if (!args.serials.empty()) watched.push_back("/dev/serial/by-id/");
  const auto ready = [&args, &io, &presence] {
    std::vector<std::string> ports = args.ports;
    if (!args.serials.empty()) {
      const SerialNumberPorts found = FindSerialNumbers(io, args.serials);
      if (!found.error.empty()) return false;
      ports.insert(ports.end(), found.ports.begin(), found.ports.end());
    }
    // Each as its kind is seen present: a network port is reached when the
    // transfer connects, so it is not waited for.
    return std::all_of(ports.begin(), ports.end(),
                       [&presence](const std::string& p) { return presence.Openable(p); });
  };
  if (ready()) return true;
  if (!args.quiet)
    io.err << "qt77-config: waiting up to " << args.wait_seconds << " s for the ports\n";
  WaitUntilReady(ready, watched, args.wait_seconds, presence, io.clock, stop);
  return !stop();
}

// The production bench: every board that appears among the ports given is
// programmed once until it is unplugged, each with its summary line, until
// a stop signal; then the count of boards done and failed.
int RunWatch(const TransferArgs& args, const PortJob& job, CliStreams& io, const JobSetup& setup,
             PortPresence& presence) {
  std::mutex printing;
  const BoardJob board = [&](const std::string& path) {
    const PortReport r = RunOnPort(PlatformOf(io, setup), path, job);
    const std::lock_guard<std::mutex> lock(printing);
    PrintNotes(r, args, io.err);
    if (args.json) {
      io.out << JsonLine(JsonOf(r, args.kind));
    } else {
      PrintReport(r, args, io.out, io.err);
    }
    io.out.flush();
    return Succeeded(r.report);
  };
  if (!args.quiet && !args.json) io.err << "qt77-config: waiting for boards; Ctrl-C ends\n";
  const BenchCounts counts = RunBench(args.ports, presence, board, job.request.stop);
  if (args.json) {
    io.out << JsonLine(Json{{"command", KindName(args.kind)},
                            {"status", counts.failed == 0 ? "ok" : "failed"},
                            {"done", counts.done},
                            {"failed", counts.failed}});
  } else {
    io.out << counts.done << " boards done, " << counts.failed << " failed\n";
  }
  io.out.flush();
  return counts.failed == 0 ? kExitOk : kExitDevice;
}

int RunTransferCommand(const TransferArgs& given, CliStreams& io) {
  const DefaultsResult defaults = DefaultsOf(io);
  if (!defaults.error.empty()) {
    io.err << defaults.error << "\n";
    if (given.json) io.out << RefusalJson(KindName(given.kind), Refusal::Usage, defaults.error);
    return kExitUsage;
  }
  TransferArgs args = WithDefaults(given, defaults.settings);
  MadeJob made = MakeJob(args, io);
  if (!made.job) return made.code;
  PortJob& job = *made.job;
  // The adapter must be there from the start: --wait waits for it to open.
  if (const std::string problem =
          ReplaceAutoPort(args.ports, [&io] { return SerialDevicesOf(io); });
      !problem.empty())
    return Refuse(io, {KindName(args.kind), args.json}, Refusal::Usage, problem);
  const StopWatch signals = ListenForStop(io);
  const StopRequest stop = signals.Request();
  PortPresence& presence = *io.presence;
  if (args.wait && !args.watch && !AwaitPorts(args, io, presence, stop))
    return 128 + signals.Signal();
  if (!args.serials.empty()) {
    const SerialNumberPorts found = FindSerialNumbers(io, args.serials);
    if (!found.error.empty()) return RefuseMissing(io, args, found.error);
    args.ports.insert(args.ports.end(), found.ports.begin(), found.ports.end());
  }
  // A serial number or auto may pick a port also named by -p, or by another one.
  if (const std::string problem = SharedPortProblem(args, io); !problem.empty())
    return Refuse(io, {KindName(args.kind), args.json}, Refusal::Usage, problem);
  job.request.stop = stop;
  io.jobs.history.rotate_at = HistoryBytesOf(defaults.settings);
  io.jobs.history.log = args.log;
  // A bench's boards come and go under patterns: each has a file of its own.
  const TraceOption traces =
      OpenTraces(args.trace, args.watch ? std::vector<std::string>{} : args.ports, io);
  if (!traces.error.empty())
    return Refuse(io, {KindName(args.kind), args.json}, Refusal::File, traces.error);
  JobSetup setup = io.jobs;
  if (traces.files != nullptr) setup.trace = traces.files->Source();
  if (args.watch) return FinishTraces(traces, io, RunWatch(args, job, io, setup, presence));
  ProgressBoard board(
      io.err, ProgressStyleOf(args, io), args.ports, PassesOf(job.request),
      [&io] { return static_cast<double>(io.clock.NowMs()) / 1000; }, io.err_columns);
  const std::vector<PortReport> reports = RunOnPorts(args.ports, job, board, PlatformOf(io, setup));
  const bool to_stdout = args.kind == Kind::Upload && args.file == "-";
  for (const PortReport& r : reports) {
    PrintNotes(r, args, io.err);
    if (args.dry_run && DryRunRead(r)) {
      PrintDryRun(r, args, io.out);
    } else if (args.json) {
      Json j = JsonOf(r, args.kind);
      if (args.dry_run) j["dry_run"] = true;
      (to_stdout ? io.err : io.out) << JsonLine(j);
    } else {
      PrintReport(r, args, to_stdout ? io.err : io.out, io.err);
    }
    if (to_stdout && !r.report.failure)
      io.out.write(reinterpret_cast<const char*>(r.report.read.data()), kImageSize);
  }
  io.out.flush();
  if (signals.Signal() != 0) return FinishTraces(traces, io, 128 + signals.Signal());
  return FinishTraces(traces, io, args.dry_run ? DryRunExit(reports) : ExitCodeOf(reports));
}

void AddCommonOptions(CLI::App* sub, TransferArgs& args) {
  sub->add_option("-p,--port", args.ports,
                  "the device's serial port; give it again for more; auto: the one\n"
                  "USB serial adapter present (default: port, else com1, of the\n"
                  "settings file)")
      ->type_name("DEV")
      ->check(DeviceName());
  sub->add_option("--serial", args.serials,
                  "the port of the USB adapter with this serial number\n"
                  "(as ports lists it); give it again for more")
      ->type_name("SERIAL");
  sub->add_flag("--wait{30}", args.wait_seconds,
                "wait up to SECONDS (1 to 86400, default 30) for the ports to appear\n"
                "and open, then go on")
      ->type_name("[=SECONDS]")
      ->check(WholeNumber(1, kMaxWaitSeconds));
  sub->add_flag("-q,--quiet", args.quiet, "print failures only");
  sub->add_flag("--force", args.force,
                "open the port even when another program is seen holding it open");
  sub->add_flag("--json", args.json, "print one JSON object per port");
  AddLogOption(*sub, args.log, "each port's transfer");
  AddTraceOption(*sub, args.trace);
  sub->add_option("--retries", args.retries,
                  "send R or W again up to N times (0 to " + std::to_string(kMaxRetries) +
                      ") when its reply does not come in time\n"
                      "(default 0, or retries of the settings file)")
      ->type_name("N")
      ->check(WholeNumber(0, kMaxRetries));
}

// The exit codes of one transfer subcommand, for its --help.
std::string TransferExits(Kind kind) {
  constexpr ExitStatus kDevice{"1", "a device or transfer failure on any of the ports"};
  constexpr ExitStatus kUsage{"2", "a usage error"};
  constexpr ExitStatus kSignal{"128+N",
                               "stopped by signal N (130 for Ctrl-C); the summary says where"};
  switch (kind) {
    case Kind::Upload:
      return ExitStatusText({{"0", "every image read and saved"},
                             kDevice,
                             kUsage,
                             {"3", "a file error: an image could not be saved"},
                             kSignal});
    case Kind::Download:
      return ExitStatusText({{"0", "every device written (and read back the same)"},
                             kDevice,
                             kUsage,
                             {"3", "a file error: FILE could not be read or is refused"},
                             {"4", "a read-back differs from FILE"},
                             kSignal});
    case Kind::Verify:
      break;
  }
  return ExitStatusText({{"0", "every device holds FILE"},
                         kDevice,
                         kUsage,
                         {"3", "a file error: FILE could not be read or is refused"},
                         {"4", "a device's image differs from FILE"},
                         kSignal});
}

// The download's checks, each with its negation so that the command line
// overrides the settings file either way.
void AddDownloadChecks(CLI::App* sub, TransferArgs& args) {
  sub->add_option("--backup")
      ->description(
          "read and keep the device's old image first (the default);\n"
          "with FILE, keep it in that file")
      ->type_name("[FILE]")
      ->expected(0, 1)
      ->check(FileName());
  sub->add_flag("--no-backup")->description("do not read and keep the device's old image");
  AddKeepBackups(*sub, args.backups_kept);
  sub->add_flag("--verify")->description("read the image back to compare (the default)");
  sub->add_flag("--no-verify")->description("do not read the image back to compare");
  sub->add_flag("--all", args.every,
                "write every address, not only those where the device differs");
}

// The checks in the order given, so that the later of a flag and its
// negation counts, and the file that --backup names.
void ApplyCheckOrder(const CLI::App& sub, TransferArgs& args) {
  for (const CLI::Option* option : sub.parse_order()) {
    const std::string& name = option->get_name();
    if (name == "--verify" || name == "--no-verify") args.verify = name == "--verify";
    if (name == "--backup" || name == "--no-backup") args.take_backup = name == "--backup";
    if (name == "--backup" && !option->results().empty()) args.backup = option->results().back();
  }
}

void AddTransferCommand(CLI::App& app, CliAction& chosen, Kind kind, const char* help) {
  auto args = std::make_shared<TransferArgs>();
  args->kind = kind;
  CLI::App* sub = app.add_subcommand(KindName(kind), help);
  sub->footer(std::string(kDirectionNote) + TransferExits(kind));
  if (kind == Kind::Upload) {
    sub->add_option("-o,--output", args->file,
                    "the file to save the image in ('-': standard output)")
        ->type_name("FILE")
        ->required()
        ->check(FileName());
  } else {
    sub->add_option("FILE", args->file,
                    "a configuration: FILE.json, or a 512-byte image ('-': standard\n"
                    "input, either form)")
        ->required()
        ->check(FileName());
  }
  AddCommonOptions(sub, *args);
  if (kind == Kind::Download) {
    AddDownloadChecks(sub, *args);
    sub->add_flag("--dry-run", args->dry_run,
                  "read the device and say what would change (the places as diff\n"
                  "names them, and the bytes), sending no K, W or S; exit 0 when\n"
                  "nothing would change, 1 when something would");
    sub->add_flag("--watch", args->watch,
                  "keep running and program every board that appears among the\n"
                  "ports (paths, by-id names, glob patterns), once until it is\n"
                  "unplugged; Ctrl-C ends with the count of boards done and failed");
  }
  sub->callback([&chosen, args, sub] {
    ApplyCheckOrder(*sub, *args);
    args->wait = sub->count("--wait") != 0;
    chosen = [args](CliStreams& io) { return RunTransferCommand(*args, io); };
  });
}

std::string PortLine(const SerialDeviceInfo& d) {
  std::string line = d.path;
  line.resize(std::max<size_t>(line.size() + 2, 14), ' ');
  std::string details = d.driver.empty() ? "unknown driver" : d.driver;
  for (const std::string* part : {&d.usb_id, &d.product, &d.serial}) {
    if (!part->empty()) details += " " + *part;
  }
  if (!d.detected) details += " (no adapter detected)";
  if (!d.by_id.empty()) details += "  " + d.by_id;
  if (d.holder_pid != 0)
    details += "  in use by " + d.holder_name + " (PID " + std::to_string(d.holder_pid) + ")";
  return EscapedText(line + details);
}

nlohmann::json PortJson(const SerialDeviceInfo& d) {
  return {{"path", d.path},
          {"driver", d.driver},
          {"usb_id", d.usb_id},
          {"product", d.product},
          {"serial", d.serial},
          {"by_id", d.by_id},
          {"detected", d.detected},
          {"in_use", d.holder_pid != 0},
          {"holder_pid", d.holder_pid},
          {"holder_name", d.holder_name}};
}

int RunPorts(const std::vector<std::string>& named, bool json, CliStreams& io) {
  const SerialDeviceList& machine = io.devices;
  const std::vector<SerialDeviceInfo> devices =
      named.empty() ? machine.list() : machine.describe(named);
  if (json) {
    nlohmann::json list = nlohmann::json::array();
    for (const SerialDeviceInfo& d : devices) list.push_back(PortJson(d));
    io.out << JsonControlsEscaped(
                  list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace))
           << "\n";
  } else {
    for (const SerialDeviceInfo& d : devices) io.out << PortLine(d) << "\n";
  }
  return kExitOk;
}

void AddPortsCommand(CLI::App& app, CliAction& chosen) {
  auto named = std::make_shared<std::vector<std::string>>();
  auto json = std::make_shared<bool>(false);
  CLI::App* sub = app.add_subcommand(
      "ports", "list the serial devices of the machine (pseudo-terminals only when named)");
  sub->add_option("DEV", *named,
                  "describe these ports only: device files, or serial servers on the\n"
                  "network, tcp://HOST:PORT (raw) and rfc2217://HOST:PORT (Telnet\n"
                  "COM-PORT-CONTROL), which every subcommand takes for -p too");
  sub->footer(ExitStatusText({{"0", "success"},
                              {"2", "a usage error"},
                              {"3", "a file error: standard output could not be written"}}));
  sub->add_flag("--json", *json, "print a JSON array");
  sub->callback([&chosen, named, json] {
    chosen = [named, json](CliStreams& io) { return RunPorts(*named, *json, io); };
  });
}
}  // namespace

// The caller's `chosen` stays untouched unless one of these subcommands is named, which is how
// main() can tell that none was.
void AddDeviceCommands(CLI::App& app, CliAction& chosen) {
  AddPortsCommand(app, chosen);
  AddTransferCommand(app, chosen, Kind::Upload, "read the image from the QT-77 into a file");
  AddTransferCommand(app, chosen, Kind::Download,
                     "write a file's image to the QT-77 (backup first, verify after)");
  AddTransferCommand(app, chosen, Kind::Verify, "compare the QT-77's image with a file");
}

}  // namespace qt77
