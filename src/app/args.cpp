// Command-line parsing and the texts of --help and --version.
#include "app/args.h"

#include "shell/main_screen.h"

namespace qt77 {

namespace {
// Takes the value of a device option, given as "--com1 DEV" or "--com1=DEV".
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
               std::optional<std::string>& value, std::string& error) {
  const std::string& arg = args[i];
  if (arg.rfind(name + "=", 0) == 0) {
    value = arg.substr(name.size() + 1);
  } else if (i + 1 < args.size()) {
    value = args[++i];
  } else {
    error = "option '" + name + "' needs a device file";
    return true;
  }
  if (value->empty()) error = "option '" + name + "' needs a device file";
  return true;
}

bool IsOption(const std::string& arg, const std::string& name) {
  return arg == name || arg.rfind(name + "=", 0) == 0;
}
}  // namespace

Options ParseArgs(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size() && o.error.empty(); ++i) {
    const std::string& arg = args[i];
    if (IsOption(arg, "--com1")) {
      TakeValue(args, i, "--com1", o.com1, o.error);
    } else if (IsOption(arg, "--com2")) {
      TakeValue(args, i, "--com2", o.com2, o.error);
    } else if (arg == "--verify") {
      o.verify = true;
    } else if (arg == "--backup") {
      o.backup = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else {
      o.error = "unknown option '" + arg + "'";
    }
  }
  return o;
}

std::string UsageHint() { return "Try 'qt77-config --help' for more information."; }

std::string VersionText() { return std::string(kProgramName) + " " + kProgramVersion + "\n"; }

std::string UsageText() {
  return "Usage: qt77-config [--com1 DEVICE] [--com2 DEVICE] [--verify] [--backup]\n"
         "Configure the QT-77 keyboard encoder over a serial line.\n"
         "\n"
         "Options:\n"
         "  --com1 DEVICE  device file of COM1 (default /dev/ttyS0)\n"
         "  --com2 DEVICE  device file of COM2 (default /dev/ttyS1)\n"
         "  --verify       D reads the configuration back and compares it\n"
         "  --backup       D first saves the device's configuration in\n"
         "                 $XDG_STATE_HOME/qt77-config/backups/\n"
         "  --help         show this help and exit\n"
         "  --version      show the version and exit\n"
         "\n"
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
}

}  // namespace qt77
