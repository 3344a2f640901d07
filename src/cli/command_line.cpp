// Defines the program's options and subcommands and turns CLI11's outcomes
// into the program's own: help, version, or a one-line usage complaint.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>

#include "cli/device_commands.h"
#include "cli/history_command.h"
#include "cli/script_output.h"
#include "cli/text_commands.h"
#include "cli/wiring_command.h"
#include "platform/net_name.h"
#include "qt77_version.h"
#include "storage/kept_image.h"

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
    "  Ctrl-Z  undo the last change to the configuration, Ctrl-Y redo it\n"
    "  Ctrl-S  save back to the FILE the program was started with\n"
    "  F1 all the keys; Ctrl-L redraws the screen (on every page)\n"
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

}  // namespace

// A device option given an empty name ("--com1=") is refused like a missing
// one; a network name that is not well formed says what is wrong with it.
CLI::Validator DeviceName() {
  return CLI::Validator(
      [](const std::string& value) {
        return value.empty() ? std::string("needs a device file") : NetNameProblem(value);
      },
      "", "device file");
}

CLI::Validator FileName() {
  return CLI::Validator(
      [](const std::string& value) { return value.empty() ? "needs a file name" : std::string(); },
      "", "file name");
}

CLI::Validator WrittenFileName() {
  return CLI::Validator(
      [](const std::string& value) {
        if (value == "-")
          return std::string("needs a file name: - (standard output) is not one here");
        return value.empty() ? std::string("needs a file name") : std::string();
      },
      "", "written file name");
}

CLI::Validator WholeNumber(int low, int high) {
  const std::string range =
      "takes a whole number from " + std::to_string(low) + " to " + std::to_string(high);
  return CLI::Validator(
      [low, high, range](const std::string& value) {
        int number = 0;
        const char* end = value.data() + value.size();
        const auto [stop, failed] = std::from_chars(value.data(), end, number);
        const bool whole = failed == std::errc() && stop == end;
        return whole && number >= low && number <= high ? std::string() : range;
      },
      "", "whole number");
}

void AddKeepBackups(CLI::App& app, std::optional<int>& kept) {
  app.add_option("--keep-backups", kept,
                 "keep the newest N (1 to " + std::to_string(kMaxBackupsKept) +
                     ") backups of each port (default " + std::to_string(kDefaultBackupsKept) +
                     ",\nor backups_kept of the settings file)")
      ->type_name("N")
      ->check(WholeNumber(1, kMaxBackupsKept));
}

void AddLogOption(CLI::App& app, std::string& log, const std::string& what) {
  app.add_option("--log", log,
                 "append the record of " + what +
                     " to FILE too, as to\nthe history (qt77-config history); FILE is a file, "
                     "never\nstandard output (-)")
      ->type_name("FILE")
      ->check(WrittenFileName());
}

namespace {
void DefineProgramOptions(CLI::App& app, CommandLine& line) {
  app.set_help_flag("-h,--help", "show this help and exit");
  app.set_version_flag("--version", std::string(kProgramName) + " " + kProgramVersion,
                       "show the version and exit");
  app.add_option("--com1", line.com1,
                 std::string("device file of COM1 (default ") + kDefaultCom1Device +
                     "), or a serial server:\ntcp://HOST:PORT, rfc2217://HOST:PORT")
      ->type_name("DEVICE")
      ->check(DeviceName());
  app.add_option("--com2", line.com2,
                 std::string("device file of COM2 (default ") + kDefaultCom2Device +
                     "), or a serial server")
      ->type_name("DEVICE")
      ->check(DeviceName());
  // Each with its negation, so that the command line overrides the settings
  // file either way; ApplyFlagOrder sets the values, the last one given wins.
  app.add_flag("--verify")->description("D reads the configuration back and compares it");
  app.add_flag("--no-verify")->description("D does not verify");
  app.add_flag("--backup")
      ->description(
          "D first saves the device's configuration in\n"
          "$XDG_STATE_HOME/qt77-config/backups/");
  app.add_flag("--no-backup")->description("D saves no backup");
  AddKeepBackups(app, line.backups_kept);
  AddLogOption(app, line.log, "every U and D");
  app.add_option("FILE", line.file,
                 "a configuration file (the 512-byte image, or the JSON form\n"
                 "for a name ending in .json) to open in the full-screen program;\n"
                 "Ctrl-S saves it back")
      ->type_name("FILE");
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

// The name of the first thing a user must give for `option`: "FILE" for a
// positional, "-p DEV" for an option.
std::string UsageName(const CLI::Option& option) {
  if (option.get_positional()) return option.get_name();
  const std::vector<std::string>& shorts = option.get_snames();
  std::string name = shorts.empty() ? "--" + option.get_lnames().front() : "-" + shorts.front();
  return option.get_type_name().empty() ? name : name + " " + option.get_type_name();
}

// An option whose value, when given, is joined to it: "[=SECONDS]".
bool JoinedValue(const CLI::Option& option) { return option.get_type_name().rfind("[=", 0) == 0; }

// The usage line of a subcommand names the program and what must be given:
// "Usage: qt77-config download FILE -p DEV... [OPTIONS]".
class UsageFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string name) const override {
    if (app->get_parent() == nullptr) return CLI::Formatter::make_usage(app, name);
    std::string usage = "Usage: " + name;
    bool optional = false;
    for (const CLI::Option* option : app->get_options()) {
      if (option == app->get_help_ptr()) continue;
      const bool many = option->get_expected_max() >= CLI::detail::expected_max_vector_size;
      const std::string part = UsageName(*option) + (many ? "..." : "");
      if (option->get_required()) usage += " " + part;
      if (!option->get_required() && option->get_positional()) usage += " [" + part + "]";
      optional = optional || (!option->get_required() && !option->get_positional());
    }
    return usage + (optional ? " [OPTIONS]\n" : "\n");
  }
  // An option whose value is optional is named as it is typed, the value
  // joined to it ("--wait[=SECONDS]"), without the default that CLI11 keeps
  // in the name ("--wait{30}").
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    if (!JoinedValue(*option)) return name;
    for (size_t open = name.find('{'); open != std::string::npos; open = name.find('{'))
      name.erase(open, name.find('}', open) + 1 - open);
    return name + option->get_type_name();
  }
  // A positional argument is named by its name alone: "FILE REQUIRED".
  std::string make_option_opts(const CLI::Option* option) const override {
    if (JoinedValue(*option)) return "";
    if (!option->get_positional()) return CLI::Formatter::make_option_opts(option);
    const bool many = option->get_expected_max() >= CLI::detail::expected_max_vector_size;
    return std::string(many ? " ..." : "") + (option->get_required() ? " REQUIRED" : "");
  }
};

// Every option and every group of subcommands of the program.
void DefineCommandLine(CLI::App& app, CommandLine& line) {
  app.description("Configure the QT-77 keyboard encoder over a serial line.");
  app.formatter(std::make_shared<UsageFormatter>());  // the subcommands take it over
  app.require_subcommand(0, 1);
  DefineProgramOptions(app, line);
  // The groups of subcommands, each registering itself; they take this footer.
  app.footer(kSubcommandFooter);
  AddDeviceCommands(app, line.action);
  AddTextCommands(app, line.action);
  AddWiringCommand(app, line.action);
  AddHistoryCommand(app, line.action);
  app.footer(std::string("Without a subcommand qt77-config is the full-screen program.\n\n") +
             kMenuKeys + "\n" + kSubcommandFooter);
}

// The command a complaint is about: the subcommand named, or the program.
const CLI::App& Chosen(const CLI::App& app) {
  const auto chosen = app.get_subcommands();
  return chosen.empty() ? app : *chosen.front();
}

// The option or subcommand a CLI11 complaint names: its text up to the first ':'.
std::string OptionOf(const CLI::Error& e) {
  const std::string what = e.what();
  return what.substr(0, what.find(':'));
}

// A word that no option or argument takes.
std::string Unexpected(const std::string& word) {
  if (word.size() > 1 && word[0] == '-')
    return "unknown option '" + word.substr(0, word.find('=')) + "'";
  return "unexpected argument '" + word + "'";
}

// What a command lacks: the first required option or argument not given.
std::string Missing(const CLI::App& command) {
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_required() && option->count() == 0)
      return command.get_name() + " needs " + UsageName(*option);
  }
  return command.get_name() + " needs more arguments";
}

// "A excludes B", "A requires B": the two names of such a complaint.
std::pair<std::string, std::string> PairOf(const std::string& what, const std::string& verb) {
  const size_t at = what.find(verb);
  if (at == std::string::npos) return {what, ""};
  return {what.substr(0, at), what.substr(at + verb.size())};
}

// CLI11's "Could not convert: --json = maybe": a value that the option does
// not take, given to a switch ("--json=maybe") or where a number belongs.
std::string NotConverted(const std::string& what, const CLI::App& command) {
  const std::string lead = "Could not convert: ";
  if (what.rfind(lead, 0) != 0) return what;
  const std::string option = what.substr(lead.size(), what.find(" = ") - lead.size());
  const CLI::Option* found = command.get_option_no_throw(option);
  const bool flag = found != nullptr && found->get_expected_max() == 0;
  return "option '" + option + "' " + (flag ? "takes no value" : "takes a whole number");
}

std::string UsageComplaint(const CLI::ParseError& e, const CLI::App& app) {
  const CLI::App& command = Chosen(app);
  const std::vector<std::string> extra = app.remaining(true);
  if (!extra.empty()) return Unexpected(extra.front());
  const std::string option = OptionOf(e);
  const bool device = option == "--com1" || option == "--com2";
  // CLI11's "--port: At Most 1 required but received 2".
  const bool again = std::string(e.what()).find(": At Most ") != std::string::npos;
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && again)
    return "option '" + option + "' is given more than once";
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr)
    return "option '" + option + "' needs " + (device ? "a device file" : "a value");
  if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr) {
    // A check's own words follow the option's name: "takes a whole number ...";
    // a positional argument is named alone ("FILE needs a file name"), and a
    // network name's problem names the name.
    const std::string what = e.what();
    const std::string said = what.substr(std::min(what.size(), option.size() + 2));
    if (IsNetworkName(said)) return said;
    if (device) return "option '" + option + "' needs a device file";
    return (option.rfind('-', 0) == 0 ? "option '" + option + "' " : option + " ") + said;
  }
  if (dynamic_cast<const CLI::ConversionError*>(&e) != nullptr)
    return NotConverted(e.what(), command);
  if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) return Missing(command);
  if (dynamic_cast<const CLI::ExcludesError*>(&e) != nullptr) {
    const auto [first, second] = PairOf(e.what(), " excludes ");
    return "'" + first + "' and '" + second + "' exclude each other";
  }
  if (dynamic_cast<const CLI::RequiresError*>(&e) != nullptr) {
    const auto [first, second] = PairOf(e.what(), " requires ");
    return "'" + first + "' needs '" + second + "'";
  }
  return e.what();
}

bool IsNumber(const std::string& word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The long names of the subcommands' options whose value may be left out:
// joined to them only ("--wait[=SECONDS]", `joined`), or also as the next
// word ("--backup [FILE]").
std::vector<std::string> OptionalValueNames(const CLI::App& app, bool joined) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    for (const CLI::Option* option : sub->get_options()) {
      const bool optional = option->get_type_name().rfind('[', 0) == 0;
      if (optional && JoinedValue(*option) == joined)
        names.push_back("--" + option->get_lnames().front());
    }
  }
  return names;
}

// What CLI11 would take otherwise: "--wait 10", a number as the word after an
// option whose value must be joined to it (CLI11 takes it as the next
// argument, a file), and "--backup ''" or "--backup=", an empty file name
// where the name may be left out (CLI11 takes it as left out).
std::string WordProblem(const CLI::App& app, const std::vector<std::string>& args) {
  const std::vector<std::string> joined = OptionalValueNames(app, true);
  const std::vector<std::string> files = OptionalValueNames(app, false);
  const auto named = [](const std::vector<std::string>& names, const std::string& word) {
    return std::count(names.begin(), names.end(), word) != 0;
  };
  for (size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    const std::string& next = i + 1 < args.size() ? args[i + 1] : "-";
    if (named(joined, args[i]) && IsNumber(next))
      return "option '" + args[i] + "' takes its value after '=': write " + args[i] + "=" + next;
    const bool empty_joined = !args[i].empty() && args[i].back() == '=' &&
                              named(files, args[i].substr(0, args[i].size() - 1));
    if (empty_joined || (named(files, args[i]) && next.empty()))
      return "option '" + args[i].substr(0, args[i].find('=')) + "' needs a file name";
  }
  return {};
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
    line.help_text = app.help();
  } catch (const CLI::CallForVersion&) {
    line.version = true;
  } catch (const CLI::ParseError& e) {
    line.error = UsageComplaint(e, app);
  }
  NoteSubcommand(app, args, line);
  if (!line.help && !line.version) {
    if (const std::string problem = WordProblem(app, args); !problem.empty()) line.error = problem;
  }
  // A file is the full-screen program's; a subcommand names its own.
  if (line.error.empty() && line.action && !line.file.empty())
    line.error = "unexpected argument '" + line.file + "' before the subcommand";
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
