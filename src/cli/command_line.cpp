// Defines the program's options and subcommands and turns CLI11's outcomes
// into the program's own: help, version, or a one-line usage complaint.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/device_commands.h"
#include "cli/script_output.h"
#include "cli/text_commands.h"
#include "qt77_version.h"

namespace qt77 {

namespace {
constexpr const char* kMenuKeys =
    "Main menu keys:\n"
    "  C  edit the configuration (matrix rows, columns, pins)\n"
    "  M  edit the matrix key table\n"
    "  I  edit the discrete input table\n"
    "  O  edit the option parameters\n"
    "  U  upload the configuration from the QT-77\n"
    "  D  download the configuration to the QT-77\n"
    "  W  write the configuration to a file\n"
    "  R  read the configuration from a file\n"
    "  F2 switch between COM1 and COM2\n"
    "  Q  exit\n";

constexpr const char* kSubcommandFooter =
    "The menu and the subcommands speak of the device's side: upload is from the\n"
    "QT-77 to the PC, download from the PC to the QT-77.\n"
    "\n"
    "Exit status:\n"
    "  0  success\n"
    "  1  a device or transfer failure\n"
    "  2  a usage error\n"
    "  3  a file error\n"
    "  4  verify found differing bytes\n"
    "  128+N  stopped by signal N (130 for Ctrl-C); the summary says where\n";

// A device option given an empty name ("--com1=") is refused like a missing one.
const CLI::Validator kDeviceName(
    [](const std::string& value) { return value.empty() ? "needs a device file" : std::string(); },
    "", "device file");

void DefineProgramOptions(CLI::App& app, CommandLine& line) {
  app.set_help_flag("-h,--help", "show this help and exit");
  app.set_version_flag("--version", std::string(kProgramName) + " " + kProgramVersion,
                       "show the version and exit");
  app.add_option("--com1", line.com1, "device file of COM1 (default /dev/ttyS0)")
      ->type_name("DEVICE")
      ->check(kDeviceName);
  app.add_option("--com2", line.com2, "device file of COM2 (default /dev/ttyS1)")
      ->type_name("DEVICE")
      ->check(kDeviceName);
  // Each with its negation, so that the command line overrides the settings
  // file either way; ApplyFlagOrder sets the values, the last one given wins.
  app.add_flag("--verify")->description("D reads the configuration back and compares it");
  app.add_flag("--no-verify")->description("D does not verify");
  app.add_flag("--backup")
      ->description(
          "D first saves the device's configuration in\n"
          "$XDG_STATE_HOME/qt77-config/backups/");
  app.add_flag("--no-backup")->description("D saves no backup");
}

// The flags and their negations in the order the user gave them, so that the
// later of --verify and --no-verify counts (CLI11 runs flag callbacks in the
// order the flags were defined).
void ApplyFlagOrder(const CLI::App& app, CommandLine& line) {
  for (const CLI::Option* option : app.parse_order()) {
    const std::string& name = option->get_name();
    if (name == "--verify" || name == "--no-verify") line.verify = name == "--verify";
    if (name == "--backup" || name == "--no-backup") line.backup = name == "--backup";
  }
}

// Every option and every group of subcommands of the program.
void DefineCommandLine(CLI::App& app, CommandLine& line) {
  app.description("Configure the QT-77 keyboard encoder over a serial line.");
  app.require_subcommand(0, 1);
  DefineProgramOptions(app, line);
  // The groups of subcommands, each registering itself; they take this footer.
  app.footer(kSubcommandFooter);
  AddDeviceCommands(app, line.action);
  AddTextCommands(app, line.action);
  app.footer(std::string("Without a subcommand qt77-config is the full-screen program.\n\n") +
             kMenuKeys + "\n" + kSubcommandFooter);
}

// The option a CLI11 complaint is about: its text up to the first ':'.
std::string OptionOf(const CLI::Error& e) {
  const std::string what = e.what();
  return what.substr(0, what.find(':'));
}

std::string UsageComplaint(const CLI::ParseError& e, const CLI::App& app) {
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr && !app.remaining().empty())
    return "unknown option '" + app.remaining().front() + "'";
  const std::string option = OptionOf(e);
  const bool device = option == "--com1" || option == "--com2";
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr ||
      dynamic_cast<const CLI::ValidationError*>(&e) != nullptr) {
    if (device) return "option '" + option + "' needs a device file";
  }
  return e.what();
}

// The subcommand that `args` name and whether they ask for JSON, read from
// the words themselves so that a line CLI11 refuses still tells.
void NoteSubcommand(const CLI::App& app, const std::vector<std::string>& args, CommandLine& line) {
  const auto subcommands = app.get_subcommands([](const CLI::App*) { return true; });
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--json") line.json = true;
    for (const CLI::App* sub : subcommands) {
      if (line.command.empty() && arg == sub->get_name()) line.command = arg;
    }
  }
}

// The help of the command that --help was given to.
std::string HelpOf(const CLI::App& app) {
  const auto chosen = app.get_subcommands();
  return chosen.empty() ? app.help() : chosen.front()->help();
}
}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  CLI::App app{"", kProgramName};
  DefineCommandLine(app, line);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
    ApplyFlagOrder(app, line);
    line.com1_given = app.count("--com1") != 0;
    line.com2_given = app.count("--com2") != 0;
  } catch (const CLI::CallForHelp&) {
    line.help = true;
    line.help_text = HelpOf(app);
  } catch (const CLI::CallForVersion&) {
    line.version = true;
  } catch (const CLI::ParseError& e) {
    line.error = UsageComplaint(e, app);
  }
  NoteSubcommand(app, args, line);
  return line;
}

std::string UsageErrorJson(const CommandLine& line) {
  return RefusalJson(line.command, Refusal::Usage, line.error);
}

std::string ProgramHelp() {
  CommandLine line;
  CLI::App app{"", kProgramName};
  DefineCommandLine(app, line);
  return app.help();
}

}  // namespace qt77
