// How a headless subcommand plugs into the command line: each group of
// subcommands registers itself on the CLI11 app, and the callback of the one
// the user named stores the action to run. main() parses, then runs the
// stored action, or starts the full-screen program when none was stored.
#pragma once

#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/transfer_job.h"
#include "platform/machine.h"
#include "platform/serial_devices.h"
#include "platform/serial_port.h"
#include "wiring/test_controls.h"

namespace CLI {
class App;
class Validator;
}  // namespace CLI

namespace qt77 {

// What the settings file sets, or the one line that says why it is unusable.
struct DefaultsResult {
  TransferSettings settings;
  std::string error;
};
// Read only by the subcommands that use them, so that a broken settings file
// stops a transfer but not, say, show.
using DefaultsSource = std::function<DefaultsResult()>;

class FileStore;
class Clock;
class PortPresence;

// What a subcommand runs with: its streams, and the machine's services that
// app/ builds for it (tests hand in memory files, a fake clock and fake
// ports).
struct CliStreams {
  std::ostream& out;
  std::ostream& err;
  FileStore& files;
  Clock& clock;
  bool err_is_terminal = false;  // progress lines go to err only when true
  DefaultsSource defaults = {};  // empty: no settings file
  SerialPortMaker ports = {};    // the device subcommands' ports
  // Where the transfers keep backups and the hook they pass through.
  JobSetup jobs = {};
  // The serial devices of the machine: ports lists them, --serial finds its
  // ports by them, and two names of one device are told by them.
  SerialDeviceList devices = {};
  // The transfers' wait for their ports to appear (--wait, --watch).
  PortPresence* presence = nullptr;
  StopListener stop = {};    // termination requests, while a transfer runs
  KeyInputOpener keys = {};  // standard input, for the test's line mode
  // The full-screen face's wiring test page, handed in by main(); without it
  // the test runs in line mode.
  TestPage test_page = {};
  // The terminal of err can move the cursor (not TERM=dumb): the progress
  // lines are redrawn in place; otherwise each phase's end is a plain line.
  bool err_moves_cursor = false;
  int err_rows = 0;     // the height of err's terminal; 0 when unknown
  int err_columns = 0;  // its width; 0 when unknown
};

// Termination requests noted for as long as this lives; none without a
// listener.
struct StopWatch {
  std::unique_ptr<StopListening> listening;
  int Signal() const { return listening ? listening->Signal() : 0; }
  // The transfers' stop request.
  std::function<bool()> Request() const {
    return [this] { return Signal() != 0; };
  }
};
inline StopWatch ListenForStop(const CliStreams& io) { return {io.stop ? io.stop() : nullptr}; }

// The defaults from `io`, none when it has no source.
inline DefaultsResult DefaultsOf(const CliStreams& io) {
  return io.defaults ? io.defaults() : DefaultsResult{};
}

// The serial devices from `io`, the machine's own when it has no lister.
inline std::vector<SerialDeviceInfo> SerialDevicesOf(const CliStreams& io) {
  return io.devices.list ? io.devices.list() : std::vector<SerialDeviceInfo>{};
}

// The process's exit codes; diff uses 0 for same, 1 for different, 3 for a
// file error, as diff(1) does.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDevice = 1;  // a device or transfer failure
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFile = 3;
inline constexpr int kExitMismatch = 4;  // verify found differing bytes

// One line of a subcommand's "Exit status:" list in its --help.
struct ExitStatus {
  std::string_view code;  // "0", "128+N"
  std::string_view meaning;
};

// The "Exit status:" list of a subcommand's --help, one line a code. Each
// subcommand gives its own as its footer, e.g. for diff:
//   sub->footer(ExitStatusText({{"0", "the same"}, {"1", "different"}, ...}));
std::string ExitStatusText(std::initializer_list<ExitStatus> codes);

// The footer line of the device subcommands that says which way upload and
// download go.
inline constexpr std::string_view kDirectionNote =
    "The menu and the subcommands speak of the device's side: upload is from the\n"
    "QT-77 to the PC, download from the PC to the QT-77.\n\n";

// Runs the chosen subcommand; returns the process's exit code.
using CliAction = std::function<int(CliStreams&)>;

// The check of an option that takes a whole number from `low` to `high`; a
// value outside is a usage complaint in those words.
CLI::Validator WholeNumber(int low, int high);

// The checks of a file name and of a device's name: an empty one (-o '')
// is a usage complaint before anything is read or opened.
CLI::Validator FileName();
// The check of a file the command only ever writes as a file (--trace,
// --log): an empty name or - (which elsewhere is standard input or output)
// is a usage complaint.
CLI::Validator WrittenFileName();
CLI::Validator DeviceName();

// --keep-backups N, of the program and of download.
void AddKeepBackups(CLI::App& app, std::optional<int>& kept);
// --log FILE, of the program and of the transfer subcommands: the record of
// `what` ("every U and D") goes there too.
void AddLogOption(CLI::App& app, std::string& log, const std::string& what);

// Each group of subcommands offers one registration function of this form:
//   void AddDeviceCommands(CLI::App& app, CliAction& chosen);
//   void AddTextCommands(CLI::App& app, CliAction& chosen);

}  // namespace qt77
