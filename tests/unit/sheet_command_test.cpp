// Writing the wiring sheet for the command line: to a file, to standard
// output, and what a failed write leaves behind.
#include "sheet/sheet_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "sheet/sheet.h"
#include "sheet/sheet_from_config.h"
#include "support/session_fixture.h"
#include "support/sheet_models.h"
#include "text/config_json.h"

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

SheetRun RunCommand(test::MemoryFileStore& files, const std::string& path_in) {
  std::ostringstream out, err;
  CliStreams streams{out, err};
  const int status = WriteSheetCommand(path_in, "sheet.svg", files, streams);
  return {status, out.str(), err.str()};
}

std::string Bytes(const ImageBytes& image) { return std::string(image.begin(), image.end()); }

TEST(SheetCommand, AnImageAndItsJsonFormGiveTheSameSheet) {
  test::MemoryFileStore files;
  files.files["panel.cfg"] = Bytes(test::ImageOf(test::ExamplePanel()));
  ASSERT_EQ(RunCommand(files, "panel.cfg").status, kExitOk);
  const std::string from_image = files.files["sheet.svg"];
  files.files["panel.cfg"] = ExportJson(test::TextOf(test::ExamplePanel()));
  ASSERT_EQ(RunCommand(files, "panel.cfg").status, kExitOk);
  EXPECT_EQ(files.files["sheet.svg"], from_image);
  EXPECT_NE(from_image.find(">File: panel.cfg<"), std::string::npos);
  EXPECT_NE(from_image.find(">Date: " + SheetDate() + "<"), std::string::npos);
  EXPECT_NE(from_image.find(">M1 (ROW 01 x COL 01):<"), std::string::npos);
}

TEST(SheetCommand, AFileThatDoesNotLoadWritesNoSheet) {
  ImageBytes no_layout = test::ImageOf(test::ExamplePanel());
  no_layout[kRowCount] = 30;
  const std::pair<std::string, std::string> cases[] = {
      {"missing.cfg", "qt77-config: cannot read missing.cfg\n"},
      {"folder", "qt77-config: cannot read folder\n"},
      {"broken.cfg", "qt77-config: cannot read broken.cfg\n"},
      {"layout.cfg",
       "qt77-config: layout.cfg: not a configuration: its matrix size is not one "
       "the device takes\n"},
      {"empty.json", "qt77-config: empty.json: "},
  };
  for (const auto& [name, message] : cases) {
    test::MemoryFileStore files;
    files.folders.insert("folder");
    files.files["broken.cfg"] = Bytes(test::ImageOf(test::ExamplePanel()));
    files.read_error_at = name == "broken.cfg" ? 100 : -1;
    files.files["layout.cfg"] = Bytes(no_layout);
    files.files["empty.json"] = "";
    const SheetRun run = RunCommand(files, name);
    EXPECT_EQ(run.status, kExitFile) << name;
    EXPECT_TRUE(run.err.starts_with(message)) << name << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << name;
    EXPECT_EQ(files.files.count("sheet.svg"), 0u) << name;
  }
}

}  // namespace
}  // namespace qt77
