// Unsaved work is never lost silently: when the program ends with a
// configuration that differs from the one last loaded, saved, uploaded or
// downloaded, it is saved (atomically) in the state folder as
// unsaved-<time>.cfg, and main() names the file on stderr once the terminal
// is restored.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "app/user_dirs.h"
#include "model/model.h"

namespace qt77 {

class FileStore;
struct Session;

struct KeptWork {
  std::string path;   // the file written; empty when nothing was written
  std::string error;  // non-empty when the work could not be saved
};

// "unsaved-2026-12-23T14-05-09.cfg" for that local time.
std::string UnsavedFileName(std::time_t when);

// Writes `image` as unsaved-<time>.cfg into the state folder, made private
// (0700) where missing; a name already taken in the same second gets a
// counter.
KeptWork SaveUnsavedImage(FileStore& files, const std::array<uint8_t, kImageSize>& image,
                          const UserEnvironment& env, std::time_t when);

// Saves the Session's configuration when it has unsaved work; nothing to do
// gives an empty result.
KeptWork KeepUnsavedWork(Session& s, const UserEnvironment& env, std::time_t when);

// The one stderr line about the result; empty when there is nothing to say.
std::string KeptWorkMessage(const KeptWork& kept);

}  // namespace qt77
