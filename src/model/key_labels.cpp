// The key position lookups and the two label routines.
#include "model/key_labels.h"

#include <algorithm>

#include "model/model.h"

namespace qt77 {

namespace {
const LabelLines kNotUsed{" not ", " used"};

// Pads on the right to five characters, or cuts to five.
std::string FitRight(std::string text) {
  text.resize(5, ' ');
  return text;
}

// Pads on the left to five characters; a longer text keeps its last five.
std::string FitLeft(const std::string& text) {
  if (text.size() >= 5) return text.substr(text.size() - 5);
  return std::string(5 - text.size(), ' ') + text;
}

std::string UpperHex(int value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto rest = static_cast<unsigned>(value) & 0xFFFFu;
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[rest % 16]);
    rest /= 16;
  } while (rest != 0);
  return digits;
}
}  // namespace

int PictureRowLength(int picture_row) {
  if (picture_row < 1 || picture_row > kPictureRows) return 0;
  return kPictureRowLengths[static_cast<size_t>(picture_row - 1)];
}

const KeyPosition& KeyAt(int picture_row, int position) {
  const int row = std::clamp(picture_row, 1, kPictureRows);
  const int place = std::clamp(position, 1, PictureRowLength(row));
  return kKeyPositions[static_cast<size_t>(FirstKeyOfRow(row) + place - 1)];
}

const KeyPosition* FindKey(int key_number) {
  for (const KeyPosition& key : kKeyPositions) {
    if (key.key_number == key_number) return &key;
  }
  return nullptr;
}

LabelLines KeyLabel(int code) {
  if (IsMacroMarker(code)) return {"Macro", FitRight(" " + std::to_string(code - kHighestKeyCode))};
  const KeyPosition* key = FindKey(code);
  if (key == nullptr) return kNotUsed;
  return {std::string(key->top), std::string(key->bottom)};
}

LabelLines CodeLabel(int code) {
  if (code == kRs232NotUsed) return kNotUsed;
  std::string hex = UpperHex(code) + "H ";
  if (hex.size() < 4) hex.insert(0, "0");
  return {FitLeft(" " + std::to_string(code) + " "), FitLeft(hex)};
}

}  // namespace qt77
