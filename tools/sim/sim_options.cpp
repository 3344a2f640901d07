// Parsing of the simulator's options and its --help text.
#include "sim_options.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace qt77sim {

namespace {
bool ToLong(const std::string& text, long low, long high, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 0);
  if (*end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

bool ToInt(const std::string& text, long low, long high, int& out) {
  long value = 0;
  if (!ToLong(text, low, high, value)) return false;
  out = static_cast<int>(value);
  return true;
}

bool ToBytes(const std::string& hex, std::vector<unsigned char>& out) {
  if (hex.empty() || hex.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    long value = 0;
    if (!ToLong("0x" + hex.substr(i, 2), 0, 255, value)) return false;
    out.push_back(static_cast<unsigned char>(value));
  }
  return true;
}

using Setter = std::function<bool(SimOptions&, const std::string&)>;

const std::map<std::string, Setter>& ValueOptions() {
  static const std::map<std::string, Setter> options = {
      {"--device", [](SimOptions& o, const std::string& v) { return !(o.device = v).empty(); }},
      {"--load", [](SimOptions& o, const std::string& v) { return !(o.load_file = v).empty(); }},
      {"--save", [](SimOptions& o, const std::string& v) { return !(o.save_file = v).empty(); }},
      {"--trace", [](SimOptions& o, const std::string& v) { return !(o.trace_file = v).empty(); }},
      {"--baud", [](SimOptions& o, const std::string& v) { return ToInt(v, 0, 4000000, o.baud); }},
      {"--ping-delay",
       [](SimOptions& o, const std::string& v) { return ToInt(v, 0, 600000, o.ping_delay_ms); }},
      {"--quiet-after",
       [](SimOptions& o, const std::string& v) { return ToLong(v, 0, 1L << 30, o.quiet_after); }},
      {"--hangup-after",
       [](SimOptions& o, const std::string& v) { return ToLong(v, 0, 1L << 30, o.hangup_after); }},
      {"--stuck-at",
       [](SimOptions& o, const std::string& v) { return ToInt(v, 0, 511, o.stuck_at); }},
      {"--double-at",
       [](SimOptions& o, const std::string& v) { return ToInt(v, 0, 511, o.double_at); }},
      {"--double-gap",
       [](SimOptions& o, const std::string& v) { return ToInt(v, 0, 600000, o.double_gap_ms); }},
      {"--stray", [](SimOptions& o, const std::string& v) { return ToBytes(v, o.stray); }},
      {"--reply-e",
       [](SimOptions& o, const std::string& v) { return ToInt(v, 0, 255, o.reply_e); }},
      {"--reply-k",
       [](SimOptions& o, const std::string& v) { return ToInt(v, 0, 255, o.reply_k); }},
      {"--reply-w",
       [](SimOptions& o, const std::string& v) { return ToInt(v, 0, 255, o.reply_w); }},
      {"--reply-s",
       [](SimOptions& o, const std::string& v) { return ToInt(v, 0, 255, o.reply_s); }},
  };
  return options;
}

// Applies "--name VALUE" or "--name=VALUE" at args[i]; false if it is no
// value option.
bool TakeValueOption(const std::vector<std::string>& args, size_t& i, SimOptions& o) {
  const std::string& arg = args[i];
  const size_t eq = arg.find('=');
  const std::string name = arg.substr(0, eq);
  const auto it = ValueOptions().find(name);
  if (it == ValueOptions().end()) return false;
  std::string value;
  if (eq != std::string::npos) {
    value = arg.substr(eq + 1);
  } else if (i + 1 < args.size()) {
    value = args[++i];
  } else {
    o.error = "option '" + name + "' needs a value";
    return true;
  }
  if (!it->second(o, value)) o.error = "bad value '" + value + "' for option '" + name + "'";
  return true;
}
}  // namespace

SimOptions ParseSimOptions(const std::vector<std::string>& args) {
  SimOptions o;
  for (size_t i = 0; i < args.size() && o.error.empty(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      o.help = true;
    } else if (args[i] == "--silent") {
      o.quiet_after = 0;
    } else if (!TakeValueOption(args, i, o)) {
      o.error = "unknown option '" + args[i] + "'";
    }
  }
  return o;
}

std::string SimHelpText() {
  return "Usage: qt77-sim [OPTION]...\n"
         "Plays the QT-77 keyboard encoder on a serial line, for tests, demos and\n"
         "trying qt77-config without the device. Without --device it creates a\n"
         "pseudo-terminal and prints its path on the first line of standard output:\n"
         "give that path to qt77-config --com1. It answers E, R, K, W, S and Q,\n"
         "holds a 512-byte image, and runs until SIGTERM, SIGINT or SIGHUP.\n"
         "\n"
         "Line and image:\n"
         "  --device PATH      use this serial device instead of a pseudo-terminal\n"
         "  --load FILE        start from this 512-byte image (default: all zeros)\n"
         "  --save FILE        write the image here after every Q and at exit\n"
         "  --trace FILE       append one line per command received (\"R 1 255\")\n"
         "  --baud N           pace both directions like an N-baud line (9600 gives\n"
         "                     about 1.04 ms per byte); default: no pacing\n"
         "\n"
         "Faults:\n"
         "  --silent           never answer\n"
         "  --ping-delay MS    answer E only after MS milliseconds\n"
         "  --quiet-after N    answer the first N commands, then none\n"
         "  --hangup-after N   answer the first N commands, then close the line and exit\n"
         "  --double-at ADDR   answer the R or W of address ADDR with two bytes\n"
         "  --stuck-at ADDR    a W of address ADDR is answered but changes nothing\n"
         "  --double-gap MS    milliseconds between those two bytes (default 0)\n"
         "  --stray HEX        put these bytes on the line at start-up (\"4142\")\n"
         "  --reply-e V        the byte that answers E (default 69, \"E\")\n"
         "  --reply-k V        the byte that answers K (default 75, \"K\")\n"
         "  --reply-w V        the byte that answers W (default 87, \"W\")\n"
         "  --reply-s V        the byte that answers S (default 83, \"S\")\n"
         "  --help             show this help and exit\n"
         "\n"
         "Commands count in the order they arrive, E included. Numbers may be given\n"
         "in decimal or as 0x hexadecimal.\n";
}

}  // namespace qt77sim
