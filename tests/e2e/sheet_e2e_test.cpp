// Wiring sheets as qt77-config show --svg writes them, checked by the tools
// people open them with: xmllint parses them, rsvg-convert renders them
// without a word on stderr, and the parsed text elements hold every pin's
// role and every crossing's label. Each test is skipped where its tool is
// not installed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/pty_app.h"
#include "support/sheet_models.h"
#include "text/config_text.h"

namespace qt77::test {
namespace {

bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs a shell command with its output and error output caught in files.
ToolRun RunTool(const TempDir& dir, const std::string& command) {
  const std::string out = dir.File("tool.out"), err = dir.File("tool.err");
  const int status = std::system((command + " >'" + out + "' 2>'" + err + "'").c_str());
  return {status, ReadWholeFile(out), ReadWholeFile(err)};
}

struct SheetCase {
  const char* name;
  ConfigModel model;
};

std::vector<SheetCase> Sheets() {
  return {{"example", ExamplePanel()}, {"rs232-12x12", Rs232Matrix()}, {"start-up", StartUp()}};
}

// The configuration's image as "NAME & co.cfg" (a name that XML must
// escape), and its sheet as the program writes it; returns the sheet's path.
std::string WriteSheet(const TempDir& dir, const SheetCase& sheet) {
  const std::string image = dir.File(std::string(sheet.name) + " & co.cfg");
  const std::string path = dir.File(std::string(sheet.name) + ".svg");
  WriteWholeFile(image, FileBytes(ImageOf(sheet.model)));
  const ToolRun run = RunTool(
      dir, std::string("'") + QT77_CONFIG_BIN + "' show '" + image + "' --svg -o '" + path + "'");
  EXPECT_EQ(run.status, 0) << sheet.name << ": " << run.err;
  return path;
}

TEST(SheetTools, XmllintParsesEverySheet) {
  if (!HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  TempDir dir;
  for (const SheetCase& sheet : Sheets()) {
    const ToolRun run = RunTool(dir, "xmllint --noout '" + WriteSheet(dir, sheet) + "'");
    EXPECT_EQ(run.status, 0) << sheet.name << ": " << run.err;
    EXPECT_EQ(run.err, "") << sheet.name;
  }
}

TEST(SheetTools, RsvgConvertRendersEverySheetWithoutWarnings) {
  if (!HaveTool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  TempDir dir;
  for (const SheetCase& sheet : Sheets()) {
    const std::string png = dir.File(std::string(sheet.name) + ".png");
    const ToolRun run =
        RunTool(dir, "rsvg-convert -w 1600 -o '" + png + "' '" + WriteSheet(dir, sheet) + "'");
    EXPECT_EQ(run.status, 0) << sheet.name << ": " << run.err;
    EXPECT_EQ(run.err, "") << sheet.name;
    EXPECT_TRUE(ReadWholeFile(png).starts_with("\x89PNG")) << sheet.name;
  }
}

// How many text elements read exactly `text` once the file is parsed.
// -1 when xmllint gives no number.
int TextCount(const TempDir& dir, const std::string& path, const std::string& text) {
  const std::string out = RunTool(dir, "xmllint --xpath 'count(//*[local-name()=\"text\"][.=\"" +
                                           text + "\"])' '" + path + "'")
                              .out;
  return out.empty() || !std::isdigit(static_cast<unsigned char>(out[0])) ? -1 : std::stoi(out);
}

TEST(SheetTools, TheParsedExampleHoldsEveryRoleAndCrossingLabel) {
  if (!HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  TempDir dir;
  const std::string path = WriteSheet(dir, Sheets()[0]);
  std::vector<std::string> texts = {"ROW 00",
                                    "ROW 01",
                                    "COL 00",
                                    "COL 01",
                                    "A",
                                    "D",
                                    "S",
                                    "M4",
                                    "Z",
                                    "M7",
                                    "File: " + dir.File("example & co.cfg")};
  for (int k = 0; k < 20; ++k) texts.push_back(SignalTitle("INP", k));
  for (const std::string& text : texts) {
    EXPECT_GT(TextCount(dir, path, text), 0) << text;
  }
  EXPECT_EQ(TextCount(dir, path, "unused"), 0) << "every pin of the example is used";
}

}  // namespace
}  // namespace qt77::test
