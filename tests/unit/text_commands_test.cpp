// The show, export, import and diff subcommands through the command line,
// over memory files.
#include "cli/text_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/command_line.h"
#include "model/model.h"
#include "support/cli_run.h"
#include "support/memory_files.h"

namespace qt77 {
namespace {

using test::CliRun;
using test::RunCli;

class TextCommands : public ::testing::Test {
 protected:
  TextCommands() {
    std::string image(kImageSize, '\0');
    image[kRowCount] = 1;
    image[kColumnCount] = 1;
    image[kPinAssignment] = 69;      // row on A
    image[kPinAssignment + 1] = 68;  // column on B
    image[0] = 31;                   // the crossing sends A
    image[kSerialSettings] = 13;     // 9600 baud
    image[kRoutingSettings] = static_cast<char>(160);
    files.files["panel.cfg"] = image;
  }
  test::MemoryFileStore files;
};

TEST_F(TextCommands, ExportImportAndShowKeepTheImage) {
  EXPECT_EQ(RunCli({"export", "panel.cfg", "-o", "panel.json"}, files).code, kExitOk);
  EXPECT_EQ(RunCli({"import", "panel.json", "-o", "copy.cfg"}, files).code, kExitOk);
  EXPECT_EQ(files.files["copy.cfg"], files.files["panel.cfg"]);
  const CliRun show = RunCli({"show", "copy.cfg"}, files);
  EXPECT_EQ(show.code, kExitOk);
  EXPECT_EQ(show.out.substr(0, show.out.find('\n')),
            "Layout: 1 row (A), 1 column (B), 22 discrete inputs (- - - - - - - - - - - - - - - - "
            "- - - - - -)");
  EXPECT_EQ(RunCli({"show", "--json", "panel.cfg"}, files).out, files.files["panel.json"]);
  EXPECT_EQ(RunCli({"import", "panel.json", "-o", "-"}, files).out, files.files["panel.cfg"]);
  EXPECT_EQ(RunCli({"export", "panel.cfg"}, files).out, files.files["panel.json"]);
}

TEST_F(TextCommands, DiffExitsAsDiffDoes) {
  RunCli({"export", "panel.cfg", "-o", "panel.json"}, files);
  std::string changed = files.files["panel.json"];
  changed.replace(changed.find("\"9600\""), 6, "\"19200\"");
  changed.replace(changed.find("\"COL 00\": \"A\""), 13, "\"COL 00\": \"F\"");
  files.files["new.json"] = changed;
  std::string refused(kImageSize, '\0');
  refused[kRowCount] = 24;
  files.files["refused.cfg"] = refused;
  files.files["bad.json"] = "{\"format\": \"qt77-config\", \"version\": 7}";
  struct Case {
    std::string a, b;
    int code;
    std::string out, err;
  };
  const std::vector<Case> cases = {
      {"panel.cfg", "panel.json", 0, "", ""},
      {"panel.cfg", "new.json", 1,
       "options baud rate setting: 9600 -> 19200\nmatrix ROW 00 / COL 00: A -> F\n", ""},
      {"panel.cfg", "none.json", 3, "", "cannot read none.json: no such file or directory\n"},
      {"refused.cfg", "panel.cfg", 3, "",
       "refused.cfg: not a configuration image (its rows and columns describe no matrix)\n"},
      {"panel.cfg", "bad.json", 3, "",
       "bad.json: version: 7 is not a version this program reads (1)\n"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli({"diff", c.a, c.b}, files);
    EXPECT_EQ(run.code, c.code) << c.a << " " << c.b;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err.empty() ? "" : "qt77-config: " + c.err);
  }
}

// Under --json a script reads every outcome from one object on stdout:
// the changes of a diff, and a refusal with its reason code.
TEST_F(TextCommands, JsonGivesOneObjectForEveryOutcome) {
  RunCli({"export", "panel.cfg", "-o", "panel.json"}, files);
  std::string changed = files.files["panel.json"];
  changed.replace(changed.find("\"9600\""), 6, "\"19200\"");
  files.files["new.json"] = changed;
  const std::string none = "none.cfg";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"diff", "--json", "panel.cfg", "new.json"},
       1,
       R"({"command":"diff","status":"different","changes":[)"
       R"({"place":"options baud rate setting","from":"9600","to":"19200"}]})"},
      {{"diff", "--json", "panel.cfg", "panel.json"},
       0,
       R"({"command":"diff","status":"same","changes":[]})"},
      {{"diff", "--json", "panel.cfg", none},
       3,
       R"({"command":"diff","status":"file error","reason":"file","message":"cannot read )" + none +
           R"(: no such file or directory"})"},
      {{"show", "--json", none},
       3,
       R"({"command":"show","status":"file error","reason":"file","message":"cannot read )" + none +
           R"(: no such file or directory"})"},
      {{"show", "--json"},
       2,
       R"({"command":"show","status":"usage error","reason":"usage","message":"show needs FILE"})"},
      {{"--json"},
       2,
       R"({"command":null,"status":"usage error","reason":"usage",)"
       R"("message":"unknown option '--json'"})"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.args, files);
    EXPECT_EQ(run.code, c.code) << c.args[0];
    EXPECT_EQ(run.out, c.out + "\n");
  }
}

// A JSON file with an input on the row's pin is taken by every command,
// each saying on stderr, and under --json in its object, that the device
// cannot tell the two apart; the image comes back byte for byte.
TEST_F(TextCommands, AnInputOnAMatrixPinIsTakenWithAWarning) {
  files.files["panel.cfg"][kPinAssignment + 2] = 69;  // input 0 on the row's pin A
  const CliRun exported = RunCli({"export", "panel.cfg", "-o", "shared.json"}, files);
  EXPECT_EQ(exported.code, kExitOk);
  EXPECT_EQ(exported.err, "") << "an image is what the device holds: nothing to warn of";
  const std::string warning =
      "shared.json: layout.inputs[0]: pin A is also the matrix's ROW 00: the device cannot tell "
      "INP 00 and that row apart";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;  // empty: not looked at
  };
  const std::vector<Case> cases = {
      {{"show", "shared.json"}, kExitOk, ""},
      {{"import", "shared.json", "-o", "copy.cfg"}, kExitOk, ""},
      {{"diff", "panel.cfg", "shared.json"}, 0, ""},
      {{"diff", "--json", "panel.cfg", "shared.json"},
       0,
       R"({"command":"diff","status":"same","changes":[],"warnings":[")" + warning + "\"]}\n"},
      {{"import", "--json", "shared.json", "-o", "json.cfg"},
       kExitOk,
       R"({"command":"import","status":"ok","output":"json.cfg","warnings":[")" + warning +
           "\"]}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliRun run = RunCli(c.args, files);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.err, "qt77-config: warning: " + warning + "\n");
    if (!c.out.empty()) {
      EXPECT_EQ(run.out, c.out);
    }
  }
  EXPECT_EQ(files.files["copy.cfg"], files.files["panel.cfg"]);
  EXPECT_EQ(files.files["json.cfg"], files.files["panel.cfg"]);
  const CliRun both = RunCli({"import", "--json", "shared.json", "-o", "-"}, files);
  EXPECT_EQ(both.code, kExitUsage);
  EXPECT_EQ(both.out, R"({"command":"import","status":"usage error","reason":"usage",)"
                      R"("message":"--json prints the outcome on standard output: -o - cannot )"
                      R"(go there too"})"
                      "\n");
}

TEST_F(TextCommands, ImportNeedsAnOutputAndRefusesABadFile) {
  EXPECT_EQ(ParseCommandLine({"import", "panel.json"}).error, "import needs -o OUT.cfg");
  const CliRun nameless = RunCli({"import", "panel.cfg", "-o", ""}, files);
  EXPECT_EQ(nameless.code, kExitUsage);
  EXPECT_EQ(nameless.err, "option '--output' needs a file name");
  files.files["bad.json"] = "[1, 2";
  const CliRun run = RunCli({"import", "bad.json", "-o", "out.cfg"}, files);
  EXPECT_EQ(run.code, kExitFile);
  EXPECT_NE(run.err.find("bad.json: not JSON: parse error"), std::string::npos) << run.err;
  EXPECT_EQ(files.files.count("out.cfg"), 0u);
  files.folders.insert("sub");
  const CliRun unwritable = RunCli({"import", "panel.cfg", "-o", "sub"}, files);
  EXPECT_EQ(unwritable.code, kExitFile);
  EXPECT_EQ(unwritable.err, "qt77-config: cannot write sub: Is a directory\n");
}

// "-" reads standard input in either form, told apart by content: the
// JSON text, the image, and an image whose first byte is "{" (key number
// 123) all read as the file would. Standard input holds one of the two
// sides of a diff, never both.
TEST_F(TextCommands, StandardInputHoldsEitherForm) {
  RunCli({"export", "panel.cfg", "-o", "panel.json"}, files);
  std::string brace = files.files["panel.cfg"];
  brace[0] = '{';
  files.files["brace.cfg"] = brace;
  const struct {
    std::string input;
    std::vector<std::string> args;
    std::string out_as;  // the same command on the file gives this output
  } cases[] = {
      {files.files["panel.json"], {"show", "-"}, "panel.cfg"},
      {files.files["panel.cfg"], {"export", "-"}, "panel.cfg"},
      {files.files["panel.json"], {"import", "-", "-o", "-"}, "panel.cfg"},
      {brace, {"show", "-"}, "brace.cfg"},
      {files.files["panel.cfg"], {"diff", "-", "panel.json"}, "panel.cfg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> on_file = c.args;
    std::replace(on_file.begin(), on_file.begin() + 2, std::string("-"), c.out_as);
    const CliRun expected = RunCli(on_file, files);
    files.standard_input = c.input;
    const CliRun run = RunCli(c.args, files);
    EXPECT_EQ(run.code, expected.code) << run.err;
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.err, "");
  }
  std::string refused(kImageSize, '\0');
  refused[kRowCount] = 24;
  files.standard_input = refused;
  EXPECT_EQ(RunCli({"show", "-"}, files).err,
            "qt77-config: standard input: not a configuration image (its rows and columns "
            "describe no matrix)\n");
  files.standard_input = "";
  EXPECT_EQ(RunCli({"show", "-"}, files).err, "qt77-config: standard input: empty\n");
  files.standard_input = "{\"format\": 1";
  EXPECT_NE(RunCli({"show", "-"}, files).err.find("standard input: not JSON"), std::string::npos);
  const CliRun twice = RunCli({"diff", "-", "-"}, files);
  EXPECT_EQ(twice.code, kExitUsage);
  EXPECT_EQ(twice.err, "qt77-config: standard input (-) can stand for A or B, not both\n");
}

// A huge text is refused by its size after reading just past the bound, not
// read whole: a 16 MiB file is read as far as 1 MiB.
TEST_F(TextCommands, AHugeTextIsRefusedByItsSize) {
  files.files["huge.json"] = std::string(16u << 20, ' ');
  for (const char* command : {"show", "export"}) {
    const CliRun run = RunCli({command, "huge.json"}, files);
    EXPECT_EQ(run.code, kExitFile) << command;
    EXPECT_EQ(
        run.err,
        "qt77-config: huge.json: larger than 1 MiB (a configuration's text is about 10 kB)\n");
  }
}

}  // namespace
}  // namespace qt77
