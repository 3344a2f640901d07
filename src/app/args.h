// The command line: --com1, --com2, --help, --version.
#pragma once

#include <string>
#include <vector>

namespace qt77 {

struct Options {
  std::string com1 = "/dev/ttyS0";
  std::string com2 = "/dev/ttyS1";
  bool help = false;
  bool version = false;
  std::string error;  // non-empty: the one-line complaint about the command line
};

Options ParseArgs(const std::vector<std::string>& args);
std::string UsageText();
std::string UsageHint();
std::string VersionText();

}  // namespace qt77
