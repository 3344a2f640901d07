// Unsaved work is never lost silently: when the program ends with a
// configuration that differs from the one last loaded, saved, uploaded or
// downloaded, it is saved (atomically) in the state folder as
// unsaved-<time>.cfg, and main() names the file on stderr once the terminal
// is restored.
#pragma once

#include <string>

#include "model/model.h"
#include "storage/kept_image.h"

namespace qt77 {

struct Session;

// Saves the Session's configuration when it has unsaved work; nothing to do
// gives an empty result.
// The Session's UnsavedFolder is where it goes, named by the Session's clock.
KeptImage KeepUnsavedWork(Session& s);

// Saves `model`'s configuration in the unsaved work folder, as Q keeps
// unsaved work: for R and U, which are about to replace it.
KeptImage KeepConfiguration(Session& s, const ConfigModel& model);

// The one stderr line about the result; empty when there is nothing to say.
std::string KeptWorkMessage(const KeptImage& kept);

}  // namespace qt77
