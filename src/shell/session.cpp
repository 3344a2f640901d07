// The start-up state of a Session's configuration.
#include "shell/session.h"

namespace qt77 {

void ResetConfiguration(Session& s) {
  s.PortNumber = 1;
  ResetImage(s.model);
}

}  // namespace qt77
