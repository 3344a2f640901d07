// The settings file: where it is, what it may say, how the command line
// overrides it, and the one line an error gives.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "app/full_screen.h"
#include "platform/posix/posix_files.h"
#include "support/pty_app.h"

namespace qt77::test {
namespace {

// The home folder comes first in each set of braces and the XDG config folder second. The
// program's own folder, qt77-config, is added below whichever of them is used.
TEST(Settings, FolderFollowsXdgWithAHomeFallback) {
  EXPECT_EQ(SettingsPath({"/home/ann", "/cfg", ""}), "/cfg/qt77-config/config.toml");
  EXPECT_EQ(SettingsPath({"/home/ann", "", ""}), "/home/ann/.config/qt77-config/config.toml");
  // A config folder that is not an absolute path counts as unset, so the home folder decides.
  // Otherwise the file found would depend on the folder the program is started in.
  EXPECT_EQ(SettingsPath({"/home/ann", "relative", ""}),
            "/home/ann/.config/qt77-config/config.toml");
  // With neither folder known the path is empty, not one that begins at the root or at the current
  // folder.
  EXPECT_EQ(SettingsPath({"", "", ""}), "");
  EXPECT_EQ(StateFolder({"/home/ann", "", ""}), "/home/ann/.local/state/qt77-config");
}

TEST(Settings, AValidFileSetsEveryKey) {
  // The first line of the text is a comment, so the parser has to skip it and still read each key
  // after it.
  const SettingsResult r = ParseSettings(
      "# my adapters\ncom1 = \"/dev/ttyUSB0\"\ncom2 = \"/dev/ttyACM0\"\n"
      "verify = true\nbackup = false\nport = \"/dev/ttyUSB3\"\nbackups_kept = 7\n"
      "trace = \"line.txt\"\nretries = 3\nhistory_max_bytes = 65536\n",
      "config.toml");
  // An assertion, because the values below mean nothing when the text did not parse.
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.settings.com1, "/dev/ttyUSB0");
  EXPECT_EQ(r.settings.com2, "/dev/ttyACM0");
  EXPECT_EQ(r.settings.verify, true);
  // An unset key differs from one set to false, so this also shows that the line was read and not
  // just left at a default.
  EXPECT_EQ(r.settings.backup, false);
  EXPECT_EQ(r.settings.port, "/dev/ttyUSB3");
  EXPECT_EQ(r.settings.backups_kept, 7);
  EXPECT_EQ(r.settings.trace, "line.txt");
  EXPECT_EQ(r.settings.retries, 3);
  EXPECT_EQ(r.settings.history_max_bytes, 65536);
  EXPECT_EQ(HistoryBytesOf(r.settings), 65536);
  // The default lives in HistoryBytesOf and not in the parsed settings, which stay unset when the
  // file is silent.
  EXPECT_EQ(HistoryBytesOf({}), 10'000'000) << "10 MB where nothing sets it";
}

TEST(Settings, ABrokenFileNamesFileLineAndWhat) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"com1 = \"/dev/ttyUSB0\"\nverify = yes\n", "config.toml:2: "},
      {"com1 = 5\n", "config.toml:1: 'com1' must be a string (a device file)"},
      {"\n\nbackup = \"on\"\n", "config.toml:3: 'backup' must be true or false"},
      {"com1 = \"\"\n", "config.toml:1: 'com1' names no device file"},
      {"speed = 9600\n",
       "config.toml:1: unknown key 'speed' (known: com1, com2, port, verify, backup, "
       "backups_kept, trace, retries, history_max_bytes)"},
      {"retries = 11\n", "config.toml:1: 'retries' must be a whole number from 0 to 10"},
      {"retries = -1\n", "config.toml:1: 'retries' must be a whole number from 0 to 10"},
      {"trace = \"\"\n", "config.toml:1: 'trace' must name a file"},
      {"trace = \"-\"\n",
       "config.toml:1: 'trace' must name a file: - (standard output) is not one here"},
      {"history_max_bytes = 100\n",
       "config.toml:1: 'history_max_bytes' must be a whole number from 4096 to"},
      {"port = 1\n", "config.toml:1: 'port' must be a string (a device file)"},
      {"backups_kept = 0\n", "config.toml:1: 'backups_kept' must be a whole number from 1 to"},
      {"backups_kept = 2.5\n", "config.toml:1: 'backups_kept' must be a whole number from 1 to"},
      {"backups_kept = 9999999999\n", "config.toml:1: 'backups_kept' must be a whole number"},
  };
  for (const auto& c : cases) {
    const std::string error = ParseSettings(c.text, "config.toml").error;
    // The message is cut to the length of the expected text, so this compares beginnings. A
    // message shorter than that fails as well.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
  }
}

TEST(Settings, TheCommandLineOverridesTheFileWhichOverridesTheDefaults) {
  TempDir dir;
  PosixFileStore files;
  // Without a home folder, only the temporary folder can supply settings, so those of whoever runs
  // the test stay out of it.
  const UserEnvironment env{"", dir.path(), ""};
  // Missing: the defaults, no error.
  StartupChoices start = ChooseStartup({}, env, files);
  EXPECT_EQ(start.error, "");
  EXPECT_EQ(Com1Of(start.settings), "/dev/ttyS0");
  // The menu does not verify by default, while the subcommands do; a later test holds the other
  // half.
  EXPECT_FALSE(MenuChoices(start.settings).verify);

  std::filesystem::create_directories(dir.File("qt77-config"));
  WriteWholeFile(dir.File("qt77-config/config.toml"), "com1 = \"/dev/ttyUSB0\"\nverify = true\n");
  TransferSettings given;
  given.com2 = "/dev/pts/3";
  // An explicit false has to win over the file's true. It works only because a choice not given is
  // kept apart from one given as false.
  given.verify = false;
  start = ChooseStartup(given, env, files);
  // The sources are merged key by key: com1 still comes from the file although the command line
  // gave com2 and verify.
  EXPECT_EQ(Com1Of(start.settings), "/dev/ttyUSB0");
  EXPECT_EQ(Com2Of(start.settings), "/dev/pts/3");
  EXPECT_FALSE(MenuChoices(start.settings).verify);
  EXPECT_FALSE(MenuChoices(start.settings).backup);
  // Clearing the choices shows that the file's verify = true comes back once the command line no
  // longer speaks of it.
  given = {};
  given.com1 = "/dev/ttyACM1";
  start = ChooseStartup(given, env, files);
  EXPECT_EQ(Com1Of(start.settings), "/dev/ttyACM1");
  EXPECT_TRUE(MenuChoices(start.settings).verify);
  // Neither source sets backups_kept here, so 50 is the default; the next steps override it with 4
  // from the file and then 9 from the command line.
  EXPECT_EQ(MenuChoices(start.settings).backups_kept, 50);
  // The file is replaced whole, and the next ChooseStartup call has to read it again.
  WriteWholeFile(dir.File("qt77-config/config.toml"), "backups_kept = 4\n");
  EXPECT_EQ(MenuChoices(ChooseStartup({}, env, files).settings).backups_kept, 4);
  given = {};
  given.backups_kept = 9;
  EXPECT_EQ(MenuChoices(ChooseStartup(given, env, files).settings).backups_kept, 9);

  // An array that is never closed, so the TOML itself is broken and not just a value of the wrong
  // type.
  WriteWholeFile(dir.File("qt77-config/config.toml"), "com1 = [\n");
  start = ChooseStartup({}, env, files);
  // Searching backwards from position 0 finds the text only at the very start. What follows the
  // path, the line number and the parser's words, is left open.
  EXPECT_EQ(start.error.rfind("qt77-config: " + dir.File("qt77-config/config.toml:"), 0), 0u)
      << start.error;
}

// The subcommands take their port from `port`, else from `com1`.
TEST(Settings, TheSubcommandsDefaultsComeFromPortElseCom1) {
  const struct {
    const char* text;
    std::optional<std::string> port;
  } cases[] = {
      {"", std::nullopt},
      {"com1 = \"/dev/ttyUSB0\"\n", "/dev/ttyUSB0"},
      {"com1 = \"/dev/ttyUSB0\"\nport = \"/dev/ttyACM2\"\n", "/dev/ttyACM2"},
      {"com2 = \"/dev/ttyUSB1\"\n", std::nullopt},
  };
  for (const auto& c : cases) {
    const SettingsResult r = ParseSettings(c.text, "config.toml");
    ASSERT_EQ(r.error, "") << c.text;
    // A com2 alone gives no port: it is not a fallback, and the caller learns that nothing was
    // chosen.
    EXPECT_EQ(CommandPortOf(r.settings), c.port) << c.text;
  }
  const TransferChoices d = CommandChoices(
      ParseSettings("verify = false\nbackup = true\nbackups_kept = 3\n", "c.toml").settings);
  EXPECT_EQ(d.verify, false);
  EXPECT_EQ(d.backup, true);
  EXPECT_EQ(d.backups_kept, 3);
  EXPECT_TRUE(CommandChoices({}).verify) << "the subcommands check unless told not to";
  EXPECT_TRUE(CommandChoices({}).backup);

  TempDir dir;
  PosixFileStore files;
  WriteWholeFile(dir.File("config.toml"), "verify = 1\n");
  // LoadDefaults puts the program's name before the message, while ParseSettings and LoadSettings
  // leave it out.
  EXPECT_EQ(LoadDefaults(files, dir.File("config.toml")).error,
            "qt77-config: " + dir.File("config.toml") + ":1: 'verify' must be true or false");
  EXPECT_EQ(LoadDefaults(files, dir.File("none.toml")).error, "");
}

// A settings place that cannot be read only warns and the defaults hold; a
// file that is not a regular one is refused at once, never waited on, and
// so is one far longer than any settings file.
TEST(Settings, AnUnreadablePlaceWarnsAndAFifoIsRefusedAtOnce) {
  TempDir dir;
  PosixFileStore files;
  // A link that leads to itself can never be opened, whoever runs the test, while a file without
  // read permission would still open for root.
  std::filesystem::create_symlink("loop.toml", dir.File("loop.toml"));
  // Opening a FIFO to read normally waits for a writer, and none comes here. If the check for a
  // regular file came too late, the test would hang instead of failing.
  ASSERT_EQ(mkfifo(dir.File("fifo.toml").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("folder.toml"));
  // The content is one long TOML comment and would parse, so only its size, 70000 bytes against
  // the limit of 65536, can cause the error.
  WriteWholeFile(dir.File("big.toml"), std::string(70000, '#'));
  struct Case {
    std::string name;
    std::string error;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {"loop.toml", "",
       "qt77-config: cannot read the settings in " + dir.File("loop.toml") +
           ": Too many levels of symbolic links; starting with the defaults"},
      {"fifo.toml", dir.File("fifo.toml") + ": not a regular file", ""},
      {"folder.toml", dir.File("folder.toml") + ": not a regular file", ""},
      {"big.toml", dir.File("big.toml") + ": over 65536 bytes", ""},
      {"none.toml", "", ""},
  };
  for (const Case& c : cases) {
    const SettingsResult r = LoadSettings(files, dir.File(c.name));
    EXPECT_EQ(r.error, c.error) << c.name;
    EXPECT_EQ(r.warning, c.warning) << c.name;
    // Whatever went wrong, no half-read settings may come back.
    EXPECT_FALSE(r.settings.com1.has_value()) << c.name;
  }
  // The stream is optional, as the calls without it show. The warning goes there as a line of its
  // own and the error stays empty.
  std::ostringstream warnings;
  EXPECT_EQ(LoadDefaults(files, dir.File("loop.toml"), &warnings).error, "");
  EXPECT_EQ(warnings.str(), cases[0].warning + "\n");
}

}  // namespace
}  // namespace qt77::test
