// The XDG base folders of the program's settings and state.
#include "platform/posix/user_dirs.h"

#include <unistd.h>

#include <cstdlib>

namespace qt77 {

namespace {
constexpr const char* kProgramFolder = "/qt77-config";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A relative or empty XDG folder is ignored, as the XDG rules say: the
// fallback below $HOME is used instead.
std::string BaseFolder(const std::string& xdg, const std::string& home, const char* fallback) {
  if (!xdg.empty() && xdg.front() == '/') return xdg;
  if (!home.empty() && home.front() == '/') return home + fallback;
  return "";
}

std::string ProgramFolder(const std::string& base) {
  return base.empty() ? "" : base + kProgramFolder;
}
}  // namespace

UserEnvironment EnvironmentOfProcess() {
  return {Variable("HOME"), Variable("XDG_CONFIG_HOME"), Variable("XDG_STATE_HOME")};
}

std::string ConfigFolder(const UserEnvironment& env) {
  return ProgramFolder(BaseFolder(env.xdg_config_home, env.home, "/.config"));
}

std::string StateFolder(const UserEnvironment& env) {
  return ProgramFolder(BaseFolder(env.xdg_state_home, env.home, "/.local/state"));
}

std::string BackupFolder(const UserEnvironment& env) {
  const std::string state = StateFolder(env);
  return state.empty() ? "" : state + "/backups";
}

std::string HistoryFile(const UserEnvironment& env) {
  const std::string state = StateFolder(env);
  return state.empty() ? "" : state + "/history.jsonl";
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

}  // namespace qt77
