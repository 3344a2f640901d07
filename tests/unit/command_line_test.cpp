// The subcommands on the command line: which one runs, the help of each, and
// the complaints that end with the usage exit code.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/cli_run.h"

namespace qt77 {
namespace {

// Checks the command line at two levels: what ParseCommandLine returns for a list of words, and
// what a whole command run through RunCli prints and exits with. An accepted subcommand leaves an
// action, a request for help leaves its text, and a refused line leaves an error with the command
// whose help to try. The parsing checks never call the action, so the devices and files they name
// need not exist. A complaint that depends on more than the words, such as a missing port, is
// looked for in a run.
TEST(CommandLine, ASubcommandLeavesItsActionAndNoneLeavesTheFullScreenProgram) {
  EXPECT_FALSE(ParseCommandLine({"--com1", "/dev/ttyUSB0"}).action);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"ports"},
           {"upload", "-p", "/dev/a", "-o", "x.cfg"},
           {"download", "x.cfg", "-p", "/dev/a", "-p", "/dev/b", "--no-backup", "--no-verify"},
           {"verify", "x.cfg", "--port", "/dev/a", "--json", "-q"}}) {
    // The whole line is parsed afresh for each list; the error goes into the failure message,
    // since a refused line would also have no action to show why.
    const CommandLine line = ParseCommandLine(args);
    EXPECT_TRUE(line.error.empty()) << args[0] << ": " << line.error;
    EXPECT_TRUE(line.action) << args[0];
  }
}

TEST(CommandLine, HelpOfASubcommandAndComplaints) {
  const CommandLine help = ParseCommandLine({"download", "--help"});
  EXPECT_TRUE(help.help);
  EXPECT_NE(help.help_text.find("--no-verify"), std::string::npos);
  EXPECT_NE(help.help_text.find("download from the PC to the QT-77"), std::string::npos);
  // Options are shown as they are typed; --force has one meaning everywhere.
  for (const char* command : {"upload", "download", "verify"}) {
    const std::string text = ParseCommandLine({command, "--help"}).help_text;
    EXPECT_NE(text.find("  --wait[=SECONDS]  "), std::string::npos) << text;
    EXPECT_EQ(text.find("{30}"), std::string::npos) << text;
    // The run of spaces is part of the expected text, so this also fixes the column where
    // descriptions start and keeps the sentence on one line.
    EXPECT_NE(text.find("--force                     open the port even when another program is "
                        "seen holding it open\n"),
              std::string::npos)
        << text;
    // Comparing two truth values checks both directions: the phrase must be in download's help and
    // must be absent from the help of upload and verify.
    EXPECT_EQ(text.find("write every address") != std::string::npos,
              std::string(command) == "download")
        << text;
  }
  EXPECT_NE(ProgramHelp().find("4  verify found differing bytes"), std::string::npos);
  // The port is given but FILE is not, which the parser can refuse by itself.
  EXPECT_NE(ParseCommandLine({"download", "-p", "/dev/a"}).error, "");
  // No port is a complaint once the settings file has given none either.
  const test::CliRun no_port = test::RunCli({"verify", "x.cfg"});
  EXPECT_EQ(no_port.code, kExitUsage);
  EXPECT_NE(no_port.err.find("--port or --serial is required"), std::string::npos) << no_port.err;
  // Without --no-verify this is a complete upload line, so the error can only come from that
  // option, which download accepts.
  EXPECT_NE(ParseCommandLine({"upload", "-p", "/dev/a", "--no-verify", "-o", "x"}).error, "");
}

// Each subcommand's help names the program in its usage line, shows what
// must be given, and lists its own exit codes.
TEST(CommandLine, EachSubcommandsHelpHasItsUsageAndItsExitCodes) {
  struct Case {
    const char* command;
    const char* usage;
    std::vector<std::string> exits;  // the exit status lines, in order
  };
  const Case cases[] = {
      {"ports", "Usage: qt77-config ports [DEV...] [OPTIONS]\n", {"0", "2", "3"}},
      {"upload", "Usage: qt77-config upload -o FILE [OPTIONS]\n", {"0", "1", "2", "3", "128+N"}},
      {"download",
       "Usage: qt77-config download FILE [OPTIONS]\n",
       {"0", "1", "2", "3", "4", "128+N"}},
      {"verify", "Usage: qt77-config verify FILE [OPTIONS]\n", {"0", "1", "2", "3", "4", "128+N"}},
      {"show", "Usage: qt77-config show FILE [OPTIONS]\n", {"0", "2", "3"}},
      {"export", "Usage: qt77-config export FILE [OPTIONS]\n", {"0", "2", "3"}},
      {"import", "Usage: qt77-config import FILE -o OUT.cfg [OPTIONS]\n", {"0", "2", "3"}},
      {"diff", "Usage: qt77-config diff A B [OPTIONS]\n", {"0", "1", "2", "3"}},
  };
  for (const Case& c : cases) {
    const std::string help = ParseCommandLine({c.command, "--help"}).help_text;
    EXPECT_NE(help.find(c.usage), std::string::npos) << help;
    const size_t list = help.find("Exit status:\n");
    // Must stop the test here: with npos, list + 13 would wrap round to 12 and the loop below
    // would read codes from the middle of the usage text.
    ASSERT_NE(list, std::string::npos) << c.command;
    std::vector<std::string> codes;
    // 13 is the length of the heading with its line break, so reading starts at the first status
    // line.
    std::istringstream lines(help.substr(list + 13));
    // The list ends at the first blank line or the end of the text. Each line is indented by two
    // spaces and its code runs to the next space: for "  128+N  ..." the space is found at 7, and
    // 7 - 2 = 5 characters give "128+N". A description wrapped onto a further indented line would
    // add an empty code and fail the comparison.
    for (std::string line; std::getline(lines, line) && !line.empty();)
      codes.push_back(line.substr(2, line.find(' ', 2) - 2));
    // Comparing whole lists catches a missing code, an extra one and a changed order alike.
    EXPECT_EQ(codes, c.exits) << c.command;
  }
  // For diff the meaning of 0 and 1 is checked too, as scripts can branch on whether the files
  // differ.
  const std::string diff = ParseCommandLine({"diff", "--help"}).help_text;
  EXPECT_NE(diff.find("  0      A and B are the same\n  1      A and B differ\n"),
            std::string::npos);
  EXPECT_NE(ProgramHelp().find("Usage: qt77-config [OPTIONS] [FILE] [SUBCOMMAND]"),
            std::string::npos);
}

// A refused command line gets one line in the program's own words and the
// command whose --help to try.
TEST(CommandLine, ComplaintsNameWhatIsWrongAndWhereToLook) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
    const char* command;  // whose --help the hint names; empty: the program's
  };
  // Options are named in their long form whichever spelling was typed, so -p is reported as
  // '--port', and without an attached value, so --bogus=1 is reported as '--bogus'. A count too
  // large for 32 bits gets the same range complaint as 0. Where several things could be wrong, a
  // row fixes which complaint is given, so reordering the parser's checks can change the expected
  // text.
  const Case cases[] = {
      {{"download", "--bogus"}, "unknown option '--bogus'", "download"},
      {{"download", "a.cfg", "--bogus=1", "-p", "x"}, "unknown option '--bogus'", "download"},
      {{"download", "a.cfg", "b.cfg", "-p", "x"}, "unexpected argument 'b.cfg'", "download"},
      {{"diff", "a", "b", "c"}, "unexpected argument 'c'", "diff"},
      {{"stray", "more"}, "unexpected argument 'more'", ""},
      {{"-x"}, "unknown option '-x'", ""},
      {{"import", "a.json"}, "import needs -o OUT.cfg", "import"},
      {{"upload", "-p", "x"}, "upload needs -o FILE", "upload"},
      {{"verify", "-p", "x"}, "verify needs FILE", "verify"},
      {{"diff", "a"}, "diff needs B", "diff"},
      {{"download", "a.cfg", "-p"}, "option '--port' needs a value", "download"},
      {{"export", "a.cfg", "-o"}, "option '--output' needs a value", "export"},
      {{"show", "a.cfg", "--json", "--svg"}, "'--json' and '--svg' exclude each other", "show"},
      {{"show", "a.cfg", "-o", "x.svg"}, "'--output' needs '--svg'", "show"},
      {{"--com1"}, "option '--com1' needs a device file", ""},
      // A number after --wait would be taken as the file: say how to write it.
      {{"download", "--wait", "10", "a.cfg", "-p", "x"},
       "option '--wait' takes its value after '=': write --wait=10",
       "download"},
      {{"upload", "-o", "x.cfg", "--wait", "5", "-p", "x"},
       "option '--wait' takes its value after '=': write --wait=5",
       "upload"},
      {{"verify", "a.cfg", "--wait=soon", "-p", "x"},
       "option '--wait' takes a whole number from 1 to 86400",
       "verify"},
      {{"verify", "a.cfg", "--wait=0", "-p", "x"},
       "option '--wait' takes a whole number from 1 to 86400",
       "verify"},
      {{"show", "a.cfg", "--json=maybe"}, "option '--json' takes no value", "show"},
      {{"test", "a.cfg", "-p", "x", "-p", "y"}, "option '--port' is given more than once", "test"},
      {{"--com1", "a", "--com1", "b"}, "option '--com1' is given more than once", ""},
      {{"download", "a.cfg", "--keep-backups", "0", "-p", "x"},
       "option '--keep-backups' takes a whole number from 1 to 100000",
       "download"},
      {{"--keep-backups", "1.5"},
       "option '--keep-backups' takes a whole number from 1 to 100000",
       ""},
      // An empty file or device name is refused, not taken as standard output.
      {{"export", "a.cfg", "-o", ""}, "option '--output' needs a file name", "export"},
      {{"show", "a.cfg", "--svg", "-o", ""}, "option '--output' needs a file name", "show"},
      {{"import", "a.json", "--output", ""}, "option '--output' needs a file name", "import"},
      {{"upload", "-o", "", "-p", "x"}, "option '--output' needs a file name", "upload"},
      {{"download", "a.cfg", "--backup", "", "-p", "x"},
       "option '--backup' needs a file name",
       "download"},
      {{"download", "a.cfg", "--backup=", "-p", "x"},
       "option '--backup' needs a file name",
       "download"},
      {{"verify", "", "-p", "x"}, "FILE needs a file name", "verify"},
      {{"diff", "a.cfg", ""}, "B needs a file name", "diff"},
      {{"test", ""}, "FILE needs a file name", "test"},
      {{"upload", "-o", "x.cfg", "-p", "x", "--trace", ""},
       "option '--trace' needs a file name",
       "upload"},
      {{"verify", "a.cfg", "-p", "x", "--log", ""}, "option '--log' needs a file name", "verify"},
      {{"upload", "-o", "x.cfg", "-p", "x", "--trace", "-"},
       "option '--trace' needs a file name: - (standard output) is not one here",
       "upload"},
      {{"--log", "-"}, "option '--log' needs a file name: - (standard output) is not one here", ""},
      {{"download", "a.cfg", "-p", ""}, "option '--port' needs a device file", "download"},
      {{"--keep-backups", "99999999999"},
       "option '--keep-backups' takes a whole number from 1 to 100000",
       ""},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    // The texts are compared whole, so any change of wording in a complaint has to be made in the
    // table as well. Rows share first words; the differing error text tells them apart in a
    // failure.
    EXPECT_EQ(line.error, c.error) << c.args[0];
    EXPECT_EQ(line.command, c.command) << c.args[0];
  }
}

// A refused empty name stops the command before it reads its file (which
// would be a file error here) or writes anything.
TEST(CommandLine, AnEmptyOutputNameIsAUsageErrorBeforeAnythingIsRead) {
  test::MemoryFileStore files;
  files.files["a.cfg"] = std::string(512, '\0');
  // Makes a read of the file fail, so a command that read its input before checking the output
  // name would end with a file error instead of the usage error.
  files.unreadable.insert("a.cfg");
  for (const char* command : {"export", "show"}) {
    std::vector<std::string> args{command, "a.cfg", "-o", ""};
    // Gives show a.cfg --svg -o "". Without --svg, show would refuse -o for lacking it, and the
    // usage exit code would come from that complaint instead of from the empty name.
    if (std::string(command) == "show") args.insert(args.begin() + 2, "--svg");
    const test::CliRun r = test::RunCli(args, files);
    EXPECT_EQ(r.code, kExitUsage) << command;
    EXPECT_EQ(r.out, "") << command;
    // The exit code alone does not show that no read was tried; the absence of this message
    // supports it.
    EXPECT_EQ(r.err.find("cannot read"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace qt77
