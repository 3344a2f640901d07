// Key numbers of the PC keyboard, the key position table of the keyboard
// picture, and the two-line cell labels of codes. Constant data and pure
// functions; nothing is drawn here.
#pragma once

#include <string>

namespace qt77 {

// Two lines of exactly five characters each.
struct LabelLines {
  std::string top;
  std::string bottom;
};

// The label of a code in PC keycode mode: a key, a macro, or not used.
LabelLines KeyLabel(int code);
// The label of a code in RS-232 mode: decimal over hexadecimal, or not used.
LabelLines CodeLabel(int code);

}  // namespace qt77
