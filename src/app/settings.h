// The settings file, config.toml in the program's config folder: the device
// files of COM1 and COM2 and whether D verifies and backs up by default. The
// command line overrides each one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/user_dirs.h"

namespace qt77 {

// What the file sets; a key it does not name stays empty.
struct Settings {
  std::optional<std::string> com1;
  std::optional<std::string> com2;
  std::optional<bool> verify;
  std::optional<bool> backup;
};

struct SettingsResult {
  Settings settings;
  // Non-empty when the file cannot be used: "FILE:LINE: what is wrong".
  std::string error;
};

// The settings file's path; empty when there is no config folder.
std::string SettingsPath(const UserEnvironment& env);
// Reads the file at `path`. A missing file (or an empty path) sets nothing
// and is no error; an unreadable one, bad TOML, an unknown key or a value
// of the wrong type is.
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
};
RunChoices CombineChoices(const Settings& file, const CommandLineChoices& command_line);

}  // namespace qt77
