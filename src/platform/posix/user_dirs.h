// Where the program keeps its settings and its state for one user: the XDG
// base folders, computed from the environment the caller passes in, so that
// tests run against folders of their own. The full-screen program and the
// headless commands share them.
#pragma once

#include <string>

namespace qt77 {

// The environment variables the folders depend on; empty when unset.
struct UserEnvironment {
  std::string home;
  std::string xdg_config_home;
  std::string xdg_state_home;
};

// The process's own environment.
UserEnvironment EnvironmentOfProcess();

// $XDG_CONFIG_HOME/qt77-config, or ~/.config/qt77-config; empty when neither
// variable gives an absolute folder.
std::string ConfigFolder(const UserEnvironment& env);
// $XDG_STATE_HOME/qt77-config, or ~/.local/state/qt77-config; empty likewise.
std::string StateFolder(const UserEnvironment& env);
// Where a download first saves the device's configuration: the state
// folder's backups/; empty likewise.
std::string BackupFolder(const UserEnvironment& env);
// The record of every transfer: the state folder's history.jsonl; empty
// likewise.
std::string HistoryFile(const UserEnvironment& env);
// The machine's name (gethostname), empty when it has none.
std::string HostName();

}  // namespace qt77
