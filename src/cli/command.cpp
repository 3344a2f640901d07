// The texts that every subcommand's --help shares the form of, and whether two
// names name one file.
#include "cli/command.h"

#include <algorithm>
#include <filesystem>

namespace qt77 {

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error))
    return std::filesystem::equivalent(a, b, error);
  return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

std::string ExitStatusText(std::initializer_list<ExitStatus> codes) {
  std::string text = "Exit status:\n";
  for (const ExitStatus& line : codes) {
    std::string code(line.code);
    code.resize(std::max<size_t>(code.size() + 2, 7), ' ');
    text += "  " + code + std::string(line.meaning) + "\n";
  }
  return text;
}

}  // namespace qt77
