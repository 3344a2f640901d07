// Saving the unsaved configuration at exit.
#include "tui/unsaved.h"

#include "tui/session.h"

namespace qt77 {

KeptImage KeepUnsavedWork(Session& s, std::time_t when) {
  if (!HasUnsavedWork(s)) return {};
  return KeepImage(s.UnsavedFolder, "unsaved-", EncodedConfiguration(s.model), when);
}

std::string KeptWorkMessage(const KeptImage& kept) {
  if (!kept.error.empty()) {
    return "qt77-config: the unsaved configuration could not be kept: " + kept.error;
  }
  if (kept.path.empty()) return "";
  return "qt77-config: unsaved configuration kept in " + kept.path;
}

}  // namespace qt77
