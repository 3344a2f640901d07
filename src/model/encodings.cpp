// The macro memory arithmetic over the macro table.
#include "model/encodings.h"

#include <cstddef>

#include "model/model.h"

namespace qt77 {

namespace {
// Steps plus delays of one list, up to its first empty step.
int ListUnits(const MacroLists& lists, int base) {
  int units = 0;
  for (int slot = base; slot < base + kStepsPerList && lists[slot] != 0; ++slot)
    units += IsDelay(lists[slot]) ? 2 : 1;
  return units;
}
}  // namespace

int MacroMemoryFree(const ConfigModel& model) {
  int used = 0;
  for (int p = 0; p < kMaxPositions; ++p) {
    const MacroLists& lists = model.macros[static_cast<size_t>(p)];
    const int units = ListUnits(lists, 0) + ListUnits(lists, kBreakBase);
    // A present macro also takes the two length bytes of its packed form.
    if (units > 0) used += 2 + units;
  }
  return kMacroMemory - used;
}

}  // namespace qt77
