// The texts that every subcommand's --help shares the form of.
#include "cli/command.h"

#include <algorithm>

namespace qt77 {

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
