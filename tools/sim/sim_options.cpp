// Parsing of the simulator's options and its --help text.
#include "sim_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace qt77sim {

namespace {
// Decimal, or hexadecimal after 0x: a leading zero is a decimal digit like
// any other, so "09" is nine.
bool ToLong(const std::string& text, long low, long high, long& out) {
  // A bare "0x" has no digits after its prefix, so it counts as decimal; strtol then stops at the
  // x and the value is refused below.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  // strtol would skip leading blanks and take a sign, so this check on the first character is what
  // refuses " 5", "+5" and "0x-1".
  if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0]))) return false;
  // strtol sets errno on overflow but does not clear it on success, so an old error would make a
  // good number fail.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(digits.c_str(), &end, hex ? 16 : 10);
  // Text left over, as in "12ms", fails here; out is written only on success, so the caller's
  // value survives a refusal.
  if (*end != '\0' || errno != 0 || value < low || value > high) return false;
  out = value;
  return true;
}

// Turns pairs of hexadecimal digits into bytes: "4142" gives 65 and 66. Empty text and an odd
// number of digits are refused. After a bad later pair, out keeps the bytes read before it, so use
// it only on true.
bool ToBytes(const std::string& hex, std::vector<unsigned char>& out) {
  if (hex.empty() || hex.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    long value = 0;
    // The prefix makes ToLong read the pair as hexadecimal: "38" becomes "0x38", which is 56.
    if (!ToLong("0x" + hex.substr(i, 2), 0, 255, value)) return false;
    out.push_back(static_cast<unsigned char>(value));
  }
  return true;
}

// "HEX@MS": the bytes and the milliseconds after start-up.
bool ToEmission(const std::string& text, Emission& out) {
  // The first '@' splits the text: "38@500" gives one byte, 56, at 500 ms. A second '@' lands in
  // the time part, where ToLong refuses it.
  const size_t at = text.find('@');
  long ms = 0;
  if (at == std::string::npos || !ToLong(text.substr(at + 1), 0, 86400000, ms)) return false;
  out.at_ms = static_cast<int>(ms);
  return ToBytes(text.substr(0, at), out.bytes);
}

// A number option: decimal or 0x hexadecimal, within [low, high].
template <typename T>
void AddNumber(CLI::App& app, const std::string& name, T& target, long low, long high) {
  // The lambda runs later, during parsing, so it copies name and the limits but refers to target,
  // which must still exist then. Taking the value as a string leaves the number format to ToLong.
  app.add_option_function<std::string>(name, [&target, name, low, high](const std::string& v) {
    long value = 0;
    if (!ToLong(v, low, high, value))
      throw CLI::ValidationError("bad value '" + v + "' for option '" + name + "'");
    target = static_cast<T>(value);
  });
}

// An empty value is refused because an empty field means the option was not given: "--device ''"
// would otherwise quietly create a pseudo-terminal. The check returns the complaint, and an empty
// string accepts the value.
void AddText(CLI::App& app, const std::string& name, std::string& target) {
  app.add_option(name, target)
      ->check(CLI::Validator(
          [](const std::string& v) { return v.empty() ? "needs a value" : std::string(); }, "",
          ""));
}

// Ties each option to a field of o, which must outlive the parse. An option that is absent leaves
// the field's default, such as -1 for "no limit", a value the ranges here do not let a user type.
void DefineSimOptions(CLI::App& app, SimOptions& o) {
  app.set_help_flag("-h,--help");
  app.set_version_flag("--version", std::string("qt77-sim ") + qt77::kProgramVersion);
  AddText(app, "--device", o.device);
  AddText(app, "--load", o.load_file);
  AddText(app, "--save", o.save_file);
  AddText(app, "--trace", o.trace_file);
  AddNumber(app, "--baud", o.baud, 0, 4000000);
  AddNumber(app, "--ping-delay", o.ping_delay_ms, 0, 600000);
  AddNumber(app, "--quiet-after", o.quiet_after, 0, 1L << 30);
  AddNumber(app, "--hangup-after", o.hangup_after, 0, 1L << 30);
  // Addresses run from 0 to 511, one for each byte of the 512-byte image.
  AddNumber(app, "--stuck-at", o.stuck_at, 0, 511);
  AddNumber(app, "--double-at", o.double_at, 0, 511);
  AddNumber(app, "--double-gap", o.double_gap_ms, 0, 600000);
  app.add_option_function<std::string>("--stray", [&o](const std::string& v) {
    if (!ToBytes(v, o.stray))
      throw CLI::ValidationError("bad value '" + v + "' for option '--stray'");
  });
  // Taking a vector lets the option be repeated; the callback receives the collected values.
  app.add_option_function<std::vector<std::string>>(
      "--emit", [&o](const std::vector<std::string>& values) {
        for (const std::string& v : values) {
          Emission emission;
          if (!ToEmission(v, emission))
            throw CLI::ValidationError("bad value '" + v + "' for option '--emit'");
          o.emits.push_back(emission);
        }
        // Simulator::Emit stops at the first press that is not yet due, so an earlier one placed
        // behind it would go out late. Given 700 and then 300, the order becomes 300, 700; the
        // stable sort keeps presses with equal times as typed.
        std::stable_sort(o.emits.begin(), o.emits.end(),
                         [](const Emission& a, const Emission& b) { return a.at_ms < b.at_ms; });
      });
  AddNumber(app, "--reply-e", o.reply_e, 0, 255);
  AddNumber(app, "--reply-k", o.reply_k, 0, 255);
  AddNumber(app, "--reply-w", o.reply_w, 0, 255);
  AddNumber(app, "--reply-s", o.reply_s, 0, 255);
  // Shorthand for --quiet-after 0: no command gets an answer.
  app.add_flag_callback("--silent", [&o] { o.quiet_after = 0; });
}

// The complaint about a refused command line, in the simulator's words.
std::string Complaint(const CLI::ParseError& e, const CLI::App& app) {
  // Any leftover word ends up here, even one without dashes, and only the first is named.
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr && !app.remaining().empty())
    return "unknown option '" + app.remaining().front() + "'";
  const std::string what = e.what();
  // The library's text starts with the option's name and a colon, so the part before the colon is
  // the name; without a colon the whole text is kept.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr)
    return "option '" + what.substr(0, what.find(':')) + "' needs a value";
  return what;
}
}  // namespace

// A refused command line is reported through the error field, not by an exception, so callers must
// look at error, help and version before using the rest.
SimOptions ParseSimOptions(const std::vector<std::string>& args) {
  SimOptions o;
  CLI::App app{"", "qt77-sim"};
  DefineSimOptions(app, o);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // The help and version exceptions derive from ParseError, so their handlers must stay ahead of
    // the general one, or --help would be reported as an error.
    o.help = true;
  } catch (const CLI::CallForVersion&) {
    o.version = true;
  } catch (const CLI::ParseError& e) {
    o.error = Complaint(e, app);
  }
  return o;
}

// This text is written by hand and not built from DefineSimOptions, so a new option, default or
// range has to be changed in both places.
std::string SimHelpText() {
  return "Usage: qt77-sim [OPTION]...\n"
         "Plays the QT-77 keyboard encoder on a serial line, for tests, demos and\n"
         "trying qt77-config without the device. Without --device it creates a\n"
         "pseudo-terminal and prints its path on the first line of standard output:\n"
         "give that path to qt77-config --com1. It answers E, R, K, W, S and Q,\n"
         "holds a 512-byte image, and runs until SIGTERM, SIGINT or SIGHUP (a\n"
         "simulator started by hand stops with Ctrl-C or kill PID).\n"
         "\n"
         "Line and image:\n"
         "  --device PATH      use this serial device instead of a pseudo-terminal\n"
         "  --load FILE        start from this 512-byte image (default: all zeros)\n"
         "  --save FILE        write the image here after every Q and at exit\n"
         "  --trace FILE       append one line per command received (\"R 1 255\")\n"
         "  --baud N           pace both directions like an N-baud line (9600 gives\n"
         "                     about 1.04 ms per byte); default: no pacing\n"
         "\n"
         "Presses:\n"
         "  --emit HEX@MS      put these bytes on the line MS milliseconds after start-up,\n"
         "                     as a switch pressed in RS-232 mode sends its code\n"
         "                     (\"38@500\"; \"F038@700\" is its release with make/break);\n"
         "                     give it again for more presses\n"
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
         "  -h, --help         show this help and exit\n"
         "  --version          show the version and exit\n"
         "\n"
         "Commands count in the order they arrive, E included. Numbers may be given\n"
         "in decimal or as 0x hexadecimal.\n";
}

}  // namespace qt77sim
