// Placeholder until the key table lands.
#include "keys/key_labels.h"

namespace qt77 {

LabelLines KeyLabel(int) { return {" not ", " used"}; }
LabelLines CodeLabel(int) { return {" not ", " used"}; }

}  // namespace qt77
