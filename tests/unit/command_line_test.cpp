// The subcommands on the command line: which one runs, the help of each, and
// the complaints that end with the usage exit code.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include "support/cli_run.h"

namespace qt77 {
namespace {

TEST(CommandLine, ASubcommandLeavesItsActionAndNoneLeavesTheFullScreenProgram) {
  EXPECT_FALSE(ParseCommandLine({"--com1", "/dev/ttyUSB0"}).action);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"ports"},
           {"upload", "-p", "/dev/a", "-o", "x.cfg"},
           {"download", "x.cfg", "-p", "/dev/a", "-p", "/dev/b", "--no-backup", "--no-verify"},
           {"verify", "x.cfg", "--port", "/dev/a", "--json", "-q"}}) {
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
  EXPECT_NE(ProgramHelp().find("4  verify found differing bytes"), std::string::npos);
  EXPECT_NE(ParseCommandLine({"download", "-p", "/dev/a"}).error, "");
  // No port is a complaint once the settings file has given none either.
  const test::CliRun no_port = test::RunCli({"verify", "x.cfg"});
  EXPECT_EQ(no_port.code, kExitUsage);
  EXPECT_NE(no_port.err.find("--port is required"), std::string::npos) << no_port.err;
  EXPECT_NE(ParseCommandLine({"upload", "-p", "/dev/a", "--no-verify", "-o", "x"}).error, "");
}

}  // namespace
}  // namespace qt77
