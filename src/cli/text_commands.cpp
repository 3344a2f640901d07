// show, export, import and diff: a file in, text or a file out, one line on
// stderr and exit code 3 for any file that cannot be read or written.
#include "cli/text_commands.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>

#include "platform/posix_files.h"
#include "sheet/sheet_command.h"
#include "text/config_json.h"
#include "text/show_text.h"

namespace qt77 {

namespace {
constexpr int kExitSame = 0;
constexpr int kExitDifferent = 1;

LoadedConfig Failed(const std::string& name, const std::string& reason) {
  return {std::nullopt, name + ": " + reason};
}

LoadedConfig FromImage(const std::string& name, const std::string& bytes) {
  if (bytes.size() != static_cast<size_t>(kImageSize))
    return Failed(name,
                  std::to_string(bytes.size()) + " bytes, not a 512-byte configuration image");
  ImageBytes image{};
  std::copy(bytes.begin(), bytes.end(), image.begin());
  std::optional<ConfigText> config = ReadConfig(image);
  if (!config)
    return Failed(name, "data incorrect: more than 23 rows or columns, or more than 24 together");
  return {std::move(config), {}};
}

LoadedConfig FromJson(const std::string& name, const std::string& text) {
  ImportResult result = ImportJson(text);
  if (!result.config) return Failed(name, result.error.Message());
  return {std::move(result.config), {}};
}

bool Save(FileStore& files, const std::string& name, std::string_view bytes, CliStreams& io) {
  std::unique_ptr<OutputFile> file = files.OpenWrite(name);
  if (file != nullptr && WriteAll(*file, bytes)) return true;
  io.err << "qt77-config: " << name << ": cannot write the file\n";
  return false;
}

// Loads `name` or says why not on stderr.
std::optional<ConfigText> Load(FileStore& files, const std::string& name, CliStreams& io) {
  LoadedConfig loaded = LoadConfig(files, name);
  if (!loaded.config) io.err << "qt77-config: " << loaded.error << "\n";
  return std::move(loaded.config);
}

struct TextArgs {
  std::string file;
  std::string other;  // diff's second file
  std::string out;    // -o; export and show --svg write to stdout without it
  bool json = false;  // show --json
  bool svg = false;   // show --svg: the wiring sheet
};

int Show(const TextArgs& args, CliStreams& io) {
  PosixFileStore files(FileNames::Locale);
  const std::optional<ConfigText> config = Load(files, args.file, io);
  if (!config) return kExitFile;
  if (args.svg) return WriteSheetFile(*config, {args.file, args.out, SheetDate()}, files, io);
  io.out << (args.json ? ExportJson(*config) : ShowText(*config));
  return kExitOk;
}

int Export(const TextArgs& args, CliStreams& io) {
  PosixFileStore files(FileNames::Locale);
  const std::optional<ConfigText> config = Load(files, args.file, io);
  if (!config) return kExitFile;
  if (args.out.empty()) {
    io.out << ExportJson(*config);
    return kExitOk;
  }
  return Save(files, args.out, ExportJson(*config), io) ? kExitOk : kExitFile;
}

int Import(const TextArgs& args, CliStreams& io) {
  PosixFileStore files(FileNames::Locale);
  const std::optional<ConfigText> config = Load(files, args.file, io);
  if (!config) return kExitFile;
  const ImageBytes image = BuildImage(*config);
  const std::string bytes(image.begin(), image.end());
  return Save(files, args.out, bytes, io) ? kExitOk : kExitFile;
}

int Diff(const TextArgs& args, CliStreams& io) {
  PosixFileStore files(FileNames::Locale);
  const std::optional<ConfigText> before = Load(files, args.file, io);
  const std::optional<ConfigText> after = before ? Load(files, args.other, io) : std::nullopt;
  if (!after) return kExitFile;
  const std::vector<std::string> lines = DiffLines(*before, *after);
  for (const std::string& line : lines) io.out << line << "\n";
  return lines.empty() ? kExitSame : kExitDifferent;
}

// A subcommand whose callback stores `run` over the parsed arguments.
CLI::App* Command(CLI::App& app, CliAction& chosen, const std::shared_ptr<TextArgs>& args,
                  const char* name, const char* what, int (*run)(const TextArgs&, CliStreams&)) {
  CLI::App* command = app.add_subcommand(name, what);
  command->callback(
      [&chosen, args, run] { chosen = [args, run](CliStreams& io) { return run(*args, io); }; });
  return command;
}
}  // namespace

LoadedConfig LoadConfig(FileStore& files, const std::string& name) {
  std::unique_ptr<InputFile> file = files.OpenRead(name);
  if (file == nullptr) return Failed(name, "cannot open the file");
  const std::optional<std::string> bytes = ReadAll(*file);
  if (!bytes) return Failed(name, "cannot read the file");
  return IsJsonName(name) ? FromJson(name, *bytes) : FromImage(name, *bytes);
}

void AddTextCommands(CLI::App& app, CliAction& chosen) {
  auto args = std::make_shared<TextArgs>();
  const char* file_help = "a configuration: FILE.json, or a 512-byte image";
  CLI::App* show = Command(app, chosen, args, "show", "print a configuration as text", Show);
  show->add_option("FILE", args->file, file_help)->required();
  CLI::Option* json = show->add_flag("--json", args->json, "print the JSON form instead");
  CLI::Option* svg =
      show->add_flag("--svg", args->svg, "draw the wiring sheet, one A4 page of SVG, instead");
  svg->excludes(json);
  show->add_option("-o,--output", args->out, "the SVG file to write (default: standard output)")
      ->type_name("SHEET.svg")
      ->needs(svg);
  CLI::App* exported =
      Command(app, chosen, args, "export", "write a configuration as JSON", Export);
  exported->add_option("FILE", args->file, file_help)->required();
  exported
      ->add_option("-o,--output", args->out, "the JSON file to write (default: standard output)")
      ->type_name("OUT.json");
  CLI::App* imported =
      Command(app, chosen, args, "import", "write a configuration as a 512-byte image", Import);
  imported->add_option("FILE", args->file, file_help)->required();
  imported->add_option("-o,--output", args->out, "the image file to write")
      ->type_name("OUT.cfg")
      ->required();
  CLI::App* diff = Command(
      app, chosen, args, "diff",
      "list the changes from A to B by name (exit 0 same, 1 different, 3 file error)", Diff);
  diff->add_option("A", args->file, file_help)->required();
  diff->add_option("B", args->other, file_help)->required();
}

}  // namespace qt77
