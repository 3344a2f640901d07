// show, export, import and diff: a file in, text or a file out, one line on
// stderr and exit code 3 for any file that cannot be read or written.
#include "cli/text_commands.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>
#include <vector>

#include "cli/script_output.h"
#include "cli/sheet_command.h"
#include "platform/clock.h"
#include "storage/config_files.h"
#include "storage/image_file.h"
#include "text/config_json.h"
#include "text/printable.h"
#include "text/show_text.h"

namespace qt77 {

namespace {
constexpr int kExitSame = 0;
constexpr int kExitDifferent = 1;
constexpr std::string_view kStandardOutput = "-";  // as -o's name

// One instance serves all four subcommands, so a field that the chosen subcommand has no option
// for keeps its default here.
struct TextArgs {
  std::string command;  // the subcommand named
  std::string file;
  std::string other;  // diff's second file
  std::string out;    // -o; export and show --svg write to stdout without it
  bool json = false;  // show --json: the JSON form; import, diff --json: the outcome
  bool svg = false;   // show --svg: the wiring sheet

  // The Refuser holds a view of `command`, not a copy, so it must not outlive these arguments.
  Refuser Who() const { return {command, json}; }
};

// Saves `bytes` as the -o file, or says why not.
bool SaveOutput(const TextArgs& args, std::string_view bytes, CliStreams& io) {
  const std::optional<FileError> error = SaveWholeFile(io.files, args.out, bytes);
  if (error) Refuse(io, args.Who(), Refusal::File, error->Message());
  return !error;
}

// Reads `name` in either form or says why not; its warnings go to stderr
// and stay in the file read.
ConfigFile Load(const std::string& name, const TextArgs& args, CliStreams& io) {
  // A result without `config` has already been refused on stderr, and on stdout under --json, so
  // callers just return kExitFile and say nothing more. Warnings are printed whether or not the
  // read succeeded.
  ConfigFile file = ReadConfigByName(io.files, name);
  if (!file.config) Refuse(io, args.Who(), Refusal::File, file.error->Message());
  for (const std::string& warning : file.warnings)
    io.err << "qt77-config: warning: " << EscapedText(warning) << "\n";
  return file;
}

// `j` with a "warnings" list when there are any.
nlohmann::ordered_json WithWarnings(nlohmann::ordered_json j,
                                    const std::vector<std::string>& warnings) {
  // Without warnings the key is left out altogether, not given as an empty list, so a script must
  // allow for its absence.
  if (!warnings.empty()) j["warnings"] = warnings;
  return j;
}

int Show(const TextArgs& args, CliStreams& io) {
  // Only the configuration is kept; Load has already put the warnings on stderr, and neither
  // output of this command repeats them.
  const std::optional<ConfigText> config = Load(args.file, args, io).config;
  if (!config) return kExitFile;
  // An empty `out` is passed on as it is: WriteSheetFile takes both "" and "-" as standard output.
  if (args.svg)
    return WriteSheetFile(*config, {args.file, args.out, SheetDate(io.clock.CalendarTime())},
                          io.files, io);
  io.out << (args.json ? ExportJson(*config) : ShowText(*config));
  return kExitOk;
}

int Export(const TextArgs& args, CliStreams& io) {
  const std::optional<ConfigText> config = Load(args.file, args, io).config;
  if (!config) return kExitFile;
  if (args.out.empty() || args.out == kStandardOutput) {
    io.out << ExportJson(*config);
    return kExitOk;
  }
  return SaveOutput(args, ExportJson(*config), io) ? kExitOk : kExitFile;
}

// With --json: {"command": "import", "status": "ok", "output": ...,
// "warnings": [...]}.
int Import(const TextArgs& args, CliStreams& io) {
  // Checked before Load, so a usage error reads no input and writes no image. Image bytes and the
  // JSON outcome on the same stream could not be told apart by a script.
  if (args.json && args.out == kStandardOutput)
    return Refuse(io, args.Who(), Refusal::Usage,
                  "--json prints the outcome on standard output: -o - cannot go there too");
  // The whole ConfigFile is kept, not just its configuration, because the JSON outcome below
  // repeats the warnings.
  const ConfigFile file = Load(args.file, args, io);
  if (!file.config) return kExitFile;
  const ImageBytes image = BuildImage(*file.config);
  if (args.out == kStandardOutput) {
    // Written by length, not as text, because an image may hold zero bytes that would end a C
    // string early.
    io.out.write(reinterpret_cast<const char*>(image.data()),
                 static_cast<std::streamsize>(image.size()));
    return kExitOk;
  }
  // The save comes before the JSON line, so "ok" is printed only once the file is written; a
  // failed save has printed its own refusal object instead.
  if (!SaveOutput(args, std::string(image.begin(), image.end()), io)) return kExitFile;
  if (args.json)
    io.out << JsonLine(WithWarnings({{"command", "import"}, {"status", "ok"}, {"output", args.out}},
                                    file.warnings));
  return kExitOk;
}

// {"command": "diff", "status": "same" or "different", "changes": [{"place",
// "from", "to"}, ...], "warnings": [...]}.
nlohmann::ordered_json DiffJson(const std::vector<Change>& changes,
                                const std::vector<std::string>& warnings) {
  // A braced list made up only of pairs that start with a string becomes a JSON object, with its
  // keys in the order written here.
  return WithWarnings({{"command", "diff"},
                       {"status", changes.empty() ? "same" : "different"},
                       {"changes", ChangesJson(changes)}},
                      warnings);
}

int Diff(const TextArgs& args, CliStreams& io) {
  // Standard input holds one configuration: it can be one side only.
  if (NamesStandardInput(args.file) && NamesStandardInput(args.other))
    return Refuse(io, args.Who(), Refusal::Usage,
                  "standard input (-) can stand for A or B, not both");
  const ConfigFile a = Load(args.file, args, io);
  // B is not read once A has failed, so there is one refusal at most. The empty ConfigFile put in
  // its place has no `config`, so the single test below covers a failure on either side, and
  // `a.config` is surely set after it.
  const ConfigFile b = a.config ? Load(args.other, args, io) : ConfigFile{};
  if (!b.config) return kExitFile;
  const ConfigText& before = *a.config;
  const ConfigText& after = *b.config;
  std::vector<std::string> warnings = a.warnings;
  // A's warnings come before B's in one list, with nothing added to tell which file each came
  // from.
  warnings.insert(warnings.end(), b.warnings.begin(), b.warnings.end());
  const std::vector<Change> changes = DiffChanges(before, after);
  if (args.json) {
    io.out << JsonLine(DiffJson(changes, warnings));
  } else {
    for (const std::string& line : DiffLines(before, after)) io.out << line << "\n";
  }
  // The exit code follows from `changes` in both output forms, so --json alters what is printed
  // but not the status a script sees.
  return changes.empty() ? kExitSame : kExitDifferent;
}

// A subcommand whose callback stores `run` over the parsed arguments.
CLI::App* Command(CLI::App& app, CliAction& chosen, const std::shared_ptr<TextArgs>& args,
                  const char* name, const char* what, int (*run)(const TextArgs&, CliStreams&)) {
  CLI::App* command = app.add_subcommand(name, what);
  // Parsing only stores the action; no file is read until the caller runs `chosen`. The lambdas
  // hold `args` by shared pointer, so the parsed values outlive AddTextCommands, while `chosen` is
  // held by reference and must still exist when the command line is parsed.
  command->callback([&chosen, args, name, run] {
    // Set here and not when the subcommand is added: all four share `args`, so the name is known
    // only once one of them has been parsed.
    args->command = name;
    chosen = [args, run](CliStreams& io) { return run(*args, io); };
  });
  return command;
}
}  // namespace

void AddTextCommands(CLI::App& app, CliAction& chosen) {
  // The options below write straight into this object during parsing, after this function has
  // returned; the callbacks' shared pointers keep it alive until then.
  auto args = std::make_shared<TextArgs>();

  const char* file_help =
      "a configuration: FILE.json, or a 512-byte image ('-': standard input, either form)";
  CLI::App* show = Command(app, chosen, args, "show", "print a configuration as text", Show);
  show->add_option("FILE", args->file, file_help)->required()->check(FileName());
  CLI::Option* json = show->add_flag("--json", args->json, "print the JSON form instead");
  CLI::Option* svg =
      show->add_flag("--svg", args->svg, "draw the wiring sheet, one A4 page of SVG, instead");
  // Giving both flags is a parse error, so the order in which Show tests them does not matter.
  svg->excludes(json);
  // Because -o needs --svg, Show can ignore `out` when it prints text or JSON.
  show->add_option("-o,--output", args->out, "the SVG file to write (default: standard output)")
      ->type_name("SHEET.svg")
      ->needs(svg)
      ->check(FileName());
  CLI::App* exported =
      Command(app, chosen, args, "export", "write a configuration as JSON", Export);
  exported->add_option("FILE", args->file, file_help)->required()->check(FileName());
  exported
      ->add_option("-o,--output", args->out, "the JSON file to write (- or none: standard output)")
      ->type_name("OUT.json")
      ->check(FileName());
  CLI::App* imported =
      Command(app, chosen, args, "import", "write a configuration as a 512-byte image", Import);
  imported->add_option("FILE", args->file, file_help)->required()->check(FileName());
  // Required because Import, unlike Export, does not take a missing name as standard output; that
  // has to be asked for with "-".
  imported->add_option("-o,--output", args->out, "the image file to write (-: standard output)")
      ->type_name("OUT.cfg")
      ->required()
      ->check(FileName());
  imported->add_flag("--json", args->json,
                     "print the outcome, with its warnings or its refusal, as one JSON object");
  CLI::App* diff = Command(
      app, chosen, args, "diff",
      "list the changes from A to B by name (exit 0 same, 1 different, 3 file error)", Diff);
  const std::string file_exits =
      ExitStatusText({{"0", "success"},
                      {"2", "a usage error"},
                      {"3", "a file error: a file could not be read or written"}});
  for (CLI::App* command : {show, exported, imported}) command->footer(file_exits);
  diff->footer(ExitStatusText(
      {{"0", "A and B are the same"},
       {"1", "A and B differ"},
       {"2", "a usage error"},
       {"3", "a file error: A or B could not be read, or standard output written"}}));
  // A goes into the same field as the other subcommands' FILE. Positionals are filled in the order
  // they are added, so A must be added before B, or the changes would be listed backwards.
  diff->add_option("A", args->file, file_help)->required()->check(FileName());
  diff->add_option("B", args->other, file_help)->required()->check(FileName());
  diff->add_flag("--json", args->json, "print the changes as one JSON object");
}

}  // namespace qt77
