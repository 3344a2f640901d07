// The wiring sheet from the command line: show --svg to a file or standard
// output, from either form of a configuration, and what a failed write
// leaves behind.
#include "cli/sheet_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/command_line.h"
#include "sheet/sheet.h"
#include "sheet/sheet_from_config.h"
#include "support/cli_run.h"
#include "support/fake_clock.h"
#include "support/memory_files.h"
#include "support/sheet_models.h"
#include "text/config_json.h"

namespace qt77 {
namespace {

using test::CliRun;
using test::RunCli;

// The sheet of the example configuration as if loaded from `name`.
std::string ExampleSheet(const std::string& name, const std::string& date) {
  // The version is written out here and has to equal the one the show command prints on its
  // sheets, because the first test compares the two texts whole.
  return RenderSheet(SheetFromConfig(test::TextOf(test::ExamplePanel()), {name, date, "4.20"}));
}

// The date comes from the clock the command is given.
TEST(SheetCommand, ShowSvgDrawsTheSameSheetFromAnImageAndItsJsonForm) {
  test::MemoryFileStore files;
  const std::string image = "panel.cfg", json = "panel.json";
  // The image is stored as raw bytes and the JSON as exported text under the other name; show has
  // to accept either form.
  files.files[image] = test::FileBytes(test::ImageOf(test::ExamplePanel()));
  files.files[json] = ExportJson(test::TextOf(test::ExamplePanel()));
  // The expected date is worked out by SheetDate from the fake clock's start, not written as a
  // constant, so the comparison holds in any time zone.
  const std::string today = SheetDate(test::FakeClock::kStart);
  EXPECT_EQ(RunCli({"show", image, "--svg", "-o", "sheet.svg"}, files).code, kExitOk);
  EXPECT_EQ(files.files["sheet.svg"], ExampleSheet(image, today));
  // Without -o the sheet goes to standard output. Its title carries the name of the file that was
  // read, so the expected sheet is drawn for the JSON name.
  const CliRun from_json = RunCli({"show", json, "--svg"}, files);
  EXPECT_EQ(from_json.code, kExitOk);
  EXPECT_EQ(from_json.out, ExampleSheet(json, today));
}

// The two rows fail for opposite reasons: --svg and --json ask for two forms at once, and -o has
// nothing to write when --svg is absent.
TEST(SheetCommand, SvgGoesWithNeitherJsonNorAnOutputOfItsOwn) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show", "panel.cfg", "--svg", "--json"},
        std::vector<std::string>{"show", "panel.cfg", "-o", "sheet.svg"}}) {
    const CommandLine line = ParseCommandLine(args);
    // A refused command line has no action to run, only an error to print.
    EXPECT_FALSE(line.action) << args.back();
    EXPECT_FALSE(line.error.empty()) << args.back();
  }
}

// Calls the writer directly, without parsing a command line, so the date is fixed and the caller
// can prepare faults in `files` first. The result has the shape of a whole program run.
CliRun WriteSheet(test::MemoryFileStore& files, const std::string& out_path) {
  std::ostringstream out, err;
  test::FakeClock clock;
  CliStreams streams{out, err, files, clock};
  const int status = WriteSheetFile(test::TextOf(test::ExamplePanel()),
                                    {"panel.cfg", out_path, "2026-12-23"}, files, streams);
  return {status, out.str(), err.str()};
}

TEST(SheetCommand, WritesTheSheetToTheNamedFileOrStandardOutput) {
  const std::string sheet = ExampleSheet("panel.cfg", "2026-12-23");
  test::MemoryFileStore files;
  // The old content is there to be replaced completely, not added to.
  files.files["sheet.svg"] = "old";
  EXPECT_EQ(WriteSheet(files, "sheet.svg").code, kExitOk);
  EXPECT_EQ(files.files["sheet.svg"], sheet);
  for (const std::string out_path : {"", "-"}) {
    const CliRun run = WriteSheet(files, out_path);
    EXPECT_EQ(run.code, kExitOk) << out_path;
    EXPECT_EQ(run.out, sheet) << out_path;
    // Neither name may turn up as a file, which would happen if - or the empty path reached the
    // file store.
    EXPECT_EQ(files.files.count(out_path), 0u) << out_path;
  }
}

TEST(SheetCommand, AFailedWriteSaysSoAndKeepsTheOldFile) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since none of the lambdas below captures anything.
    void (*fault)(test::MemoryFileStore&);
    const char* reason;  // as the system says it
  };
  // The faults strike at different moments. The limit of 100 bytes is far below a sheet's length,
  // so writing stops midway, and the failed close comes after all the bytes were accepted; it must
  // count as a failure too.
  const Case cases[] = {
      {"a folder", [](test::MemoryFileStore& f) { f.folders.insert("sheet.svg"); },
       "Is a directory"},
      {"a full disk", [](test::MemoryFileStore& f) { f.write_limit = 100; },
       "No space left on device"},
      {"a failed close", [](test::MemoryFileStore& f) { f.close_fails = true; },
       "Input/output error"},
  };
  for (const Case& c : cases) {
    // A new store for each case, so that one fault does not carry over into the next.
    test::MemoryFileStore files;
    files.files["sheet.svg"] = "old";
    c.fault(files);
    const CliRun run = WriteSheet(files, "sheet.svg");
    EXPECT_EQ(run.code, kExitFile) << c.what;
    EXPECT_EQ(run.err, std::string("qt77-config: cannot write sheet.svg: ") + c.reason + "\n")
        << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    // Looking up a missing name would give an empty text, so this fails when the old file was
    // removed as well as when it was overwritten.
    EXPECT_EQ(files.files["sheet.svg"], "old") << c.what;
  }
}

// 2026-12-23 14:05 UTC is the 23rd or the 24th wherever the test runs.
TEST(SheetCommand, TheDateIsTheLocalDateInYearMonthDayOrder) {
  // Time zones run from 12 hours behind UTC to 14 ahead. That makes the local time 02:05 on the
  // 23rd at the earliest and 04:05 on the 24th at the latest.
  const std::string date = SheetDate(test::FakeClock::kStart);
  // The length is asserted first because substr(8) throws on a text shorter than eight characters.
  ASSERT_EQ(date.size(), 10u);
  EXPECT_EQ(date.substr(0, 8), "2026-12-");
  EXPECT_TRUE(date.substr(8) == "23" || date.substr(8) == "24") << date;
}

}  // namespace
}  // namespace qt77
