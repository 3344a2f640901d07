// Reading and checking the settings file with toml++, and combining it with
// the command line.
#include "app/settings.h"

#include <toml++/toml.h>

#include <cctype>
#include <ostream>

namespace qt77 {

namespace {

// Turns config.toml into optional values and merges them with the command line's. LoadSettings
// reads the text through ReadText and passes it to ParseSettings, which gives the top-level keys
// one by one to TakeKey. The first error ends the work and travels up in SettingsResult.
// CombineChoices runs last and fills what is still unset.
std::string Where(const std::string& path, const toml::source_region& at) {
  return path + ":" + std::to_string(at.begin.line) + ": ";
}

// Checks one key and takes its value; the error text, or empty.
std::string TakeKey(const std::string& path, std::string_view key, const toml::node& value,
                    TransferSettings& out) {
  const std::string where = Where(path, value.source());
  if (key == "com1" || key == "com2" || key == "port") {
    const std::optional<std::string> device = value.value_exact<std::string>();
    if (!device) return where + "'" + std::string(key) + "' must be a string (a device file)";
    if (device->empty()) return where + "'" + std::string(key) + "' names no device file";
    (key == "com1" ? out.com1 : key == "com2" ? out.com2 : out.port) = *device;
    return "";
  }
  if (key == "backups_kept") {
    const std::optional<int64_t> count = value.value_exact<int64_t>();
    if (!count || *count < 1 || *count > kMaxBackupsKept)
      return where + "'backups_kept' must be a whole number from 1 to " +
             std::to_string(kMaxBackupsKept);
    out.backups_kept = static_cast<int>(*count);
    return "";
  }
  if (key == "history_max_bytes") {
    const std::optional<int64_t> bytes = value.value_exact<int64_t>();
    if (!bytes || *bytes < kMinHistoryBytes || *bytes > kMaxHistoryBytes)
      return where + "'history_max_bytes' must be a whole number from " +
             std::to_string(kMinHistoryBytes) + " to " + std::to_string(kMaxHistoryBytes);
    out.history_max_bytes = *bytes;
    return "";
  }
  if (key == "trace") {
    const std::optional<std::string> file = value.value_exact<std::string>();
    if (!file || file->empty()) return where + "'trace' must name a file";
    // As for --trace: the trace is a file, never standard output.
    if (*file == "-")
      return where + "'trace' must name a file: - (standard output) is not one here";
    out.trace = *file;
    return "";
  }
  if (key == "retries") {
    const std::optional<int64_t> count = value.value_exact<int64_t>();
    if (!count || *count < 0 || *count > kMaxRetries)
      return where + "'retries' must be a whole number from 0 to " + std::to_string(kMaxRetries);
    out.retries = static_cast<int>(*count);
    return "";
  }
  if (key == "verify" || key == "backup") {
    const std::optional<bool> flag = value.value_exact<bool>();
    if (!flag) return where + "'" + std::string(key) + "' must be true or false";
    (key == "verify" ? out.verify : out.backup) = *flag;
    return "";
  }
  return Where(path, value.source()) + "unknown key '" + std::string(key) +
         "' (known: com1, com2, port, verify, backup, backups_kept, trace, retries, "
         "history_max_bytes)";
}

// A settings file is a few lines; anything much longer is no settings file.
constexpr size_t kMaxSettingsBytes = 65536;

// The system's words as a sentence begins them ("Permission denied"); the
// store gives them as they go inside one.
std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// The whole file; a missing one sets nothing and is no error, one that is
// not a regular file is (the store opens without waiting, so a FIFO is
// refused at once), and one whose place cannot be read (a home folder
// closed to this user) only warns.
SettingsResult ReadSettings(FileStore& files, const std::string& path) {
  using Cause = FileError::Cause;
  OpenedFile in = files.OpenRead(path);
  if (!in && in.error().cause == Cause::Missing) return {};
  if (!in && in.error().cause == Cause::NotAFile) return {{}, path + ": not a regular file", ""};
  if (!in)
    return {{},
            "",
            "qt77-config: cannot read the settings in " + path + ": " +
                Capitalised(in.error().reason) + "; starting with the defaults"};
  const FileResult<std::string> text = ReadAll(**in, kMaxSettingsBytes + 1);
  if (!text) return {{}, path + ": " + Capitalised(text.error().reason), ""};
  if (text->size() > kMaxSettingsBytes)
    return {{}, path + ": over " + std::to_string(kMaxSettingsBytes) + " bytes", ""};
  return ParseSettings(*text, path);
}

}  // namespace

std::string SettingsPath(const UserEnvironment& env) {
  const std::string folder = ConfigFolder(env);
  return folder.empty() ? "" : folder + "/config.toml";
}

SettingsResult ParseSettings(std::string_view text, const std::string& path) {
  SettingsResult result;
  toml::table parsed;
  try {  // the system library reports a syntax error only by throwing
    parsed = toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    result.error = Where(path, e.source()) + std::string(e.description());
    return result;
  }
  for (auto&& [key, value] : parsed) {
    result.error = TakeKey(path, key.str(), value, result.settings);
    // Keys taken before the bad one remain in `settings`, so a caller must test `error` before
    // using them.
    if (!result.error.empty()) return result;
  }
  return result;
}

SettingsResult LoadSettings(FileStore& files, const std::string& path) {
  if (path.empty()) return {};
  return ReadSettings(files, path);
}

DefaultsResult LoadDefaults(FileStore& files, const std::string& path, std::ostream* warnings) {
  const SettingsResult file = LoadSettings(files, path);
  if (!file.warning.empty() && warnings != nullptr) *warnings << file.warning << "\n";
  if (!file.error.empty()) return {{}, "qt77-config: " + file.error};
  return {file.settings, ""};
}

}  // namespace qt77
