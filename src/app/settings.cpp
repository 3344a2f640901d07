// Reading and checking the settings file with toml++, and combining it with
// the command line.
#include "app/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace qt77 {

namespace {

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
  if (key == "trace") {
    const std::optional<std::string> file = value.value_exact<std::string>();
    if (!file || file->empty()) return where + "'trace' must name a file";
    out.trace = *file;
    return "";
  }
  if (key == "verify" || key == "backup") {
    const std::optional<bool> flag = value.value_exact<bool>();
    if (!flag) return where + "'" + std::string(key) + "' must be true or false";
    (key == "verify" ? out.verify : out.backup) = *flag;
    return "";
  }
  return Where(path, value.source()) + "unknown key '" + std::string(key) +
         "' (known: com1, com2, port, verify, backup, backups_kept, trace)";
}

struct FileText {
  bool exists = false;
  std::string text;
  std::string error;
  std::string warning;  // the file's place cannot be read: the defaults hold
};

// The whole file; a missing one is not an error, and one whose place cannot
// be read (a home folder closed to this user) only a warning. Opened without
// waiting, so that a FIFO is refused at once.
FileText ReadText(const std::string& path) {
  FileText out;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR)
      out.warning = "qt77-config: cannot read the settings in " + path + ": " +
                    std::strerror(errno) + "; starting with the defaults";
    return out;
  }
  struct stat st {};
  out.exists = true;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) out.error = path + ": not a regular file";
  char buffer[4096];
  ssize_t n = 0;
  while (out.error.empty() && (n = read(fd, buffer, sizeof buffer)) > 0) {
    out.text.append(buffer, static_cast<size_t>(n));
  }
  if (n < 0) out.error = path + ": " + std::strerror(errno);
  close(fd);
  return out;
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
    if (!result.error.empty()) return result;
  }
  return result;
}

SettingsResult LoadSettings(const std::string& path) {
  if (path.empty()) return {};
  const FileText file = ReadText(path);
  if (!file.error.empty()) return {{}, file.error, ""};
  if (!file.warning.empty()) return {{}, "", file.warning};
  if (!file.exists) return {};
  return ParseSettings(file.text, path);
}

DefaultsResult LoadDefaults(const std::string& path, std::ostream* warnings) {
  const SettingsResult file = LoadSettings(path);
  if (!file.warning.empty() && warnings != nullptr) *warnings << file.warning << "\n";
  if (!file.error.empty()) return {{}, "qt77-config: " + file.error};
  return {file.settings, ""};
}

}  // namespace qt77
