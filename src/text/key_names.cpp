// Key names from the key position table's label lines.
#include "text/key_names.h"

#include <algorithm>
#include <cctype>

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

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}
}  // namespace

std::string KeyName(int key_number) {
  for (const KeyPosition& key : kKeyPositions) {
    if (key.key_number == key_number) return NameOf(key);
  }
  return {};
}

int KeyNumberOfName(std::string_view name) {
  for (const KeyPosition& key : kKeyPositions) {
    if (SameLetters(NameOf(key), name)) return key.key_number;
  }
  return -1;
}

}  // namespace qt77
