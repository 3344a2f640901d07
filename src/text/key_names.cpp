// Key names from the key position table's label lines.
#include "text/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "model/key_positions.h"
#include "model/option_values.h"

namespace qt77 {

namespace {
// The arrow keys' labels hold the code page 437 arrows 24 to 27.
std::string ArrowName(std::string_view bottom) {
  static constexpr std::string_view kArrows[] = {"UP", "DOWN", "RIGHT", "LEFT"};
  if (bottom.size() != 1 || bottom[0] < 24 || bottom[0] > 27) return {};
  return std::string(kArrows[bottom[0] - 24]);
}

// "LEFT"/"RIGHT" over a word is L or R and the word; "(NUM)" over a key is
// the keypad's; a symbol over its unshifted key is the unshifted key; two
// words are one.
std::string NameOf(const KeyPosition& key) {
  const std::string_view top = TrimBlanks(key.top);
  const std::string_view bottom = TrimBlanks(key.bottom);
  if (std::string arrow = ArrowName(bottom); !arrow.empty()) return arrow;
  if (top == "LEFT" || top == "RIGHT") return std::string(top.substr(0, 1)) + std::string(bottom);
  if (top == "(NUM)") return "NUM " + std::string(bottom);
  if (top.size() == 1) return std::string(bottom);
  return std::string(top) + std::string(bottom);
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return upper;
}

// Every key's name by its number, and the names in upper case sorted, with
// their numbers, for the lookup of a name.
struct KeyNameTable {
  std::array<std::string, 256> by_number;
  std::vector<std::pair<std::string, int>> by_name;
};

KeyNameTable BuildTable() {
  KeyNameTable table;
  for (const KeyPosition& key : kKeyPositions) {
    const std::string name = NameOf(key);
    const auto number = static_cast<size_t>(key.key_number);
    if (number < table.by_number.size() && table.by_number[number].empty())
      table.by_number[number] = name;
    table.by_name.emplace_back(UpperCase(name), key.key_number);
  }
  // Stable: of two keys with one name, the first in the picture wins.
  std::stable_sort(table.by_name.begin(), table.by_name.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return table;
}

// Built once, on the first lookup, and never changed: a constant of the
// program like the key positions it is made from.
const KeyNameTable& Table() {
  static const KeyNameTable table = BuildTable();
  return table;
}
}  // namespace

std::string KeyName(int key_number) {
  const auto& names = Table().by_number;
  if (key_number < 0 || static_cast<size_t>(key_number) >= names.size()) return {};
  return names[static_cast<size_t>(key_number)];
}

int KeyNumberOfName(std::string_view name) {
  const auto& names = Table().by_name;
  const std::string upper = UpperCase(name);
  const auto found = std::lower_bound(
      names.begin(), names.end(), upper,
      [](const auto& entry, const std::string& wanted) { return entry.first < wanted; });
  return found != names.end() && found->first == upper ? found->second : -1;
}

}  // namespace qt77
