// The settings file, config.toml in the program's config folder: the device
// files of COM1 and COM2 (and the subcommands' port), whether D and the
// download subcommand verify and back up by default, and how many backups of
// a port are kept. The command line overrides each one.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "platform/posix/user_dirs.h"
#include "storage/kept_image.h"

namespace qt77 {

// What the file sets; a key it does not name stays empty.
struct Settings {
  std::optional<std::string> com1;
  std::optional<std::string> com2;
  std::optional<bool> verify;
  std::optional<bool> backup;
  // The subcommands' port when -p is not given; com1 stands in without it.
  std::optional<std::string> port;
  // How many backups of each port are kept, the newest ones.
  std::optional<int> backups_kept;
};

struct SettingsResult {
  Settings settings;
  // Non-empty when the file cannot be used: "FILE:LINE: what is wrong".
  std::string error;
  // Non-empty when the file's place cannot be read: one line to show, and
  // the run goes on with the defaults.
  std::string warning;
};

// The settings file's path; empty when there is no config folder.
std::string SettingsPath(const UserEnvironment& env);
// Reads the file at `path`. A missing file (or an empty path) sets nothing
// and is no error, nor is one that cannot be opened (a warning then); one
// that is not a regular file, bad TOML, an unknown key or a value of the
// wrong type is.
SettingsResult LoadSettings(const std::string& path);
// The same check over text already read; `path` names it in the error.
SettingsResult ParseSettings(std::string_view text, const std::string& path);

// What the command line chose, key by key as the file does.
using CommandLineChoices = Settings;

// The choices of one run: the command line, else the settings, else the
// built-in defaults.
struct RunChoices {
  std::string com1 = "/dev/ttyS0";
  std::string com2 = "/dev/ttyS1";
  bool verify = false;
  bool backup = false;
  int backups_kept = kDefaultBackupsKept;
};
RunChoices CombineChoices(const Settings& file, const CommandLineChoices& command_line);

// What the settings give the device subcommands: the port (`port`, else
// `com1`), the download's checks and the number of backups kept.
DeviceDefaults DeviceDefaultsOf(const Settings& file);
// The settings file's defaults for the subcommands, read from `path`; a
// broken file gives its one line in `error`, with the program's name; the
// warning of a file that cannot be opened goes to `warnings`.
DefaultsResult LoadDeviceDefaults(const std::string& path, std::ostream* warnings = nullptr);

}  // namespace qt77
