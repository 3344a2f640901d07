// The command line: --com1, --com2, --verify, --backup, --help, --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qt77 {

struct Options {
  // Empty when not given: the settings file or the default decides.
  std::optional<std::string> com1;
  std::optional<std::string> com2;
  // D reads the device back after writing it / saves the device's
  // configuration first; empty when not given.
  std::optional<bool> verify;
  std::optional<bool> backup;
  bool help = false;
  bool version = false;
  std::string error;  // non-empty: the one-line complaint about the command line
};

Options ParseArgs(const std::vector<std::string>& args);
std::string UsageText();
std::string UsageHint();
std::string VersionText();

}  // namespace qt77
