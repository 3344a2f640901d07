// Saving the unsaved configuration at exit.
#include "tui/unsaved.h"

#include "platform/clock.h"
#include "tui/session.h"

namespace qt77 {

KeptImage KeepUnsavedWork(Session& s) {
  if (!HasUnsavedWork(s)) return {};
  return KeepConfiguration(s, s.model);
}

KeptImage KeepConfiguration(Session& s, const ConfigModel& model) {
  // Encodes the `model` passed in, not s.model; the Session supplies only the file access, folder
  // and time.
  return KeepImage(s.platform.files, s.UnsavedFolder, "unsaved-", EncodedConfiguration(model),
                   s.platform.clock.CalendarTime());
}

std::string KeptWorkMessage(const KeptImage& kept) {
  // Tested before the path: a failure with an empty path would otherwise pass as nothing to say.
  if (kept.error) {
    return "qt77-config: the unsaved configuration could not be kept: " + kept.error->Message();
  }
  // KeepUnsavedWork's empty result ends here.
  if (kept.path.empty()) return "";
  return "qt77-config: unsaved configuration kept in " + kept.path;
}

}  // namespace qt77
