// The start-up state of a Session's configuration, and the configuration
// last kept, against which the exit finds unsaved work.
#include "tui/session.h"

#include "model/image.h"

namespace qt77 {

void ResetConfiguration(Session& s) {
  s.PortNumber = 1;
  ResetImage(s.model);
}

ImageBytes EncodedConfiguration(const ConfigModel& model) {
  ConfigModel copy = model;
  EncodeImage(copy);
  return WorkingBytes(copy);
}

void MarkConfigurationKept(Session& s) { s.KeptImage = EncodedConfiguration(s.model); }

bool HasUnsavedWork(const Session& s) { return EncodedConfiguration(s.model) != s.KeptImage; }

}  // namespace qt77
