// Writing the wiring sheet for the command line: to a file, to standard
// output, and what a failed write leaves behind.
#include "sheet/sheet_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sheet/sheet.h"
#include "sheet/sheet_from_config.h"
#include "support/session_fixture.h"
#include "support/sheet_models.h"

namespace qt77 {
namespace {

struct SheetRun {
  int status;
  std::string out;
  std::string err;
};

SheetRun WriteSheet(test::MemoryFileStore& files, const std::string& out_path) {
  std::ostringstream out, err;
  CliStreams streams{out, err};
  const int status = WriteSheetFile(test::TextOf(test::ExamplePanel()),
                                    {"panel.cfg", out_path, "2026-12-23"}, files, streams);
  return {status, out.str(), err.str()};
}

const std::string kExampleSheet = RenderSheet(
    SheetFromConfig(test::TextOf(test::ExamplePanel()), {"panel.cfg", "2026-12-23", "4.20"}));

TEST(SheetCommand, WritesTheSheetToTheNamedFileOrStandardOutput) {
  test::MemoryFileStore files;
  files.files["sheet.svg"] = "old";
  EXPECT_EQ(WriteSheet(files, "sheet.svg").status, kExitOk);
  EXPECT_EQ(files.files["sheet.svg"], kExampleSheet);
  for (const std::string out_path : {"", "-"}) {
    const SheetRun run = WriteSheet(files, out_path);
    EXPECT_EQ(run.status, kExitOk) << out_path;
    EXPECT_EQ(run.out, kExampleSheet) << out_path;
    EXPECT_EQ(files.files.count(out_path), 0u) << out_path;
  }
}

TEST(SheetCommand, AFailedWriteSaysSoAndKeepsTheOldFile) {
  struct Case {
    const char* what;
    void (*fault)(test::MemoryFileStore&);
  };
  const Case cases[] = {
      {"a folder", [](test::MemoryFileStore& f) { f.folders.insert("sheet.svg"); }},
      {"a full disk", [](test::MemoryFileStore& f) { f.write_limit = 100; }},
      {"a failed close", [](test::MemoryFileStore& f) { f.close_fails = true; }},
  };
  for (const Case& c : cases) {
    test::MemoryFileStore files;
    files.files["sheet.svg"] = "old";
    c.fault(files);
    const SheetRun run = WriteSheet(files, "sheet.svg");
    EXPECT_EQ(run.status, kExitFile) << c.what;
    EXPECT_EQ(run.err, "qt77-config: cannot write sheet.svg\n") << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(files.files["sheet.svg"], "old") << c.what;
  }
}

TEST(SheetCommand, TheDateIsTodaysInYearMonthDayOrder) {
  const std::string date = SheetDate();
  ASSERT_EQ(date.size(), 10u);
  EXPECT_EQ(date[4], '-');
  EXPECT_EQ(date[7], '-');
  EXPECT_GE(date.substr(0, 4), "2026");
}

}  // namespace
}  // namespace qt77
