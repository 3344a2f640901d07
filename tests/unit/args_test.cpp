// Command-line parsing.
#include "app/args.h"

#include <gtest/gtest.h>

namespace qt77 {
namespace {

// Checks how ParseArgs turns argument lists into Options or into an error text. Each call returns
// its own Options, so no expectation depends on an earlier list. The cases cover defaults, both
// ways of attaching a value to an option, the free word taken as the file, the limits of a number,
// and a flag given with its negation.
TEST(Args, DevicesDefaultsAndErrors) {
  Options o = ParseArgs({});
  EXPECT_EQ(o.com1, "/dev/ttyS0");
  EXPECT_EQ(o.com2, "/dev/ttyS1");
  EXPECT_TRUE(o.error.empty());
  o = ParseArgs({"--com1", "/dev/ttyUSB0", "--com2=/dev/pts/7"});
  EXPECT_EQ(o.com1, "/dev/ttyUSB0");
  EXPECT_EQ(o.com2, "/dev/pts/7");
  EXPECT_TRUE(o.com1_given && o.com2_given);
  EXPECT_FALSE(o.verify || o.backup) << "not given";
  o = ParseArgs({"--verify", "--no-backup", "--com2", "/dev/ttyUSB1"});
  EXPECT_EQ(o.verify, true);
  EXPECT_EQ(o.backup, false);
  EXPECT_TRUE(o.com2_given);
  EXPECT_FALSE(o.com1_given);
  EXPECT_TRUE(ParseArgs({"--help"}).help);
  EXPECT_TRUE(ParseArgs({"--version"}).version);
  EXPECT_EQ(ParseArgs({"-x"}).error, "unknown option '-x'");
  EXPECT_EQ(ParseArgs({"--com2"}).error, "option '--com2' needs a device file");
  EXPECT_EQ(ParseArgs({"--com1="}).error, "option '--com1' needs a device file");
  EXPECT_EQ(ParseArgs({"stray"}).file, "stray") << "a word that names no subcommand is a file";
  EXPECT_EQ(ParseArgs({"stray", "more"}).error, "unexpected argument 'more'");
  // The word after --com1 is its value, so the path is the first free word and becomes the file.
  EXPECT_EQ(ParseArgs({"--com1", "/dev/ttyUSB0", "long/path/board.json"}).file,
            "long/path/board.json");
  EXPECT_EQ(ParseArgs({"board.cfg", "show", "x.cfg"}).error,
            "unexpected argument 'board.cfg' before the subcommand");
  EXPECT_EQ(ParseArgs({}).backups_kept, std::nullopt);
  EXPECT_EQ(ParseArgs({"--keep-backups", "7"}).backups_kept, 7);
  // 0 and 100001 lie just outside the accepted range of 1 to 100000.
  for (const char* bad : {"0", "-1", "x", "100001"})
    EXPECT_NE(ParseArgs({"--keep-backups", bad}).error, "") << bad;
}

// A flag and its negation both given: the later one counts, as in other tools.
TEST(Args, TheLastOfAFlagAndItsNegationWins) {
  // Both orders are tried for each pair, so a rule that let one form win regardless of order would
  // fail.
  EXPECT_EQ(ParseArgs({"--verify", "--no-verify"}).verify, false);
  EXPECT_EQ(ParseArgs({"--no-verify", "--verify"}).verify, true);
  EXPECT_EQ(ParseArgs({"--backup", "--no-backup"}).backup, false);
  EXPECT_EQ(ParseArgs({"--no-backup", "--backup"}).backup, true);
}

}  // namespace
}  // namespace qt77
