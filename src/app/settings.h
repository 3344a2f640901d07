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
#include "jobs/transfer_settings.h"
#include "platform/file_store.h"
#include "platform/posix/user_dirs.h"
#include "storage/kept_image.h"

namespace qt77 {

// What the file sets (a key it does not name stays empty).
struct SettingsResult {
  TransferSettings settings;
  // Non-empty when the file cannot be used: "FILE:LINE: what is wrong".
  std::string error;
  // Non-empty when the file's place cannot be read: one line to show, and
  // the run goes on with the defaults.
  std::string warning;
};

// The settings file's path; empty when there is no config folder.
std::string SettingsPath(const UserEnvironment& env);
// Reads the file at `path` through `files`. A missing file (or an empty path) sets nothing
// and is no error, nor is one that cannot be opened (a warning then); one
// that is not a regular file, bad TOML, an unknown key or a value of the
// wrong type is.
SettingsResult LoadSettings(FileStore& files, const std::string& path);
// The same check over text already read; `path` names it in the error.
SettingsResult ParseSettings(std::string_view text, const std::string& path);

// The settings file's choices for the subcommands, read from `path`; a
// broken file gives its one line in `error`, with the program's name; the
// warning of a file that cannot be opened goes to `warnings`.
DefaultsResult LoadDefaults(FileStore& files, const std::string& path,
                            std::ostream* warnings = nullptr);

}  // namespace qt77
