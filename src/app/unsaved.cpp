// Saving the unsaved configuration at exit through the platform's atomic save.
#include "app/unsaved.h"

#include "platform/file_store.h"
#include "platform/folders.h"
#include "shell/session.h"

namespace qt77 {

namespace {
bool WriteImage(FileStore& files, const std::string& path,
                const std::array<uint8_t, kImageSize>& image) {
  std::unique_ptr<OutputFile> out = files.OpenWrite(path);
  if (out == nullptr) return false;
  for (uint8_t byte : image) {
    if (!out->WriteByte(byte)) return false;  // destroying it abandons the file
  }
  // The image counts as saved only if closing succeeds too; a false here becomes the error of
  // SaveUnsavedImage().
  return out->Close();
}

// The file name for `when`, with "-2", "-3"... when it is taken.
std::string FreeName(FileStore& files, const std::string& folder, std::time_t when) {
  const std::string name = UnsavedFileName(when);
  // Cuts the four characters of ".cfg", so it must change together with the ending in
  // UnsavedFileName(). When unsaved-2026-12-23T14-05-09.cfg exists, the next name tried is
  // unsaved-2026-12-23T14-05-09-2.cfg.
  const std::string stem = folder + "/" + name.substr(0, name.size() - 4);
  std::string path = folder + "/" + name;
  for (int n = 2; files.Exists(path); ++n) {
    path = stem + "-" + std::to_string(n) + ".cfg";
  }
  return path;
}
}  // namespace

std::string UnsavedFileName(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  // A four-digit year makes 19 characters plus the terminating null. A longer format must still
  // fit, since strftime otherwise leaves the contents unspecified.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%S", &local);
  return std::string("unsaved-") + text + ".cfg";
}

KeptWork SaveUnsavedImage(FileStore& files, const std::array<uint8_t, kImageSize>& image,
                          const UserEnvironment& env, std::time_t when) {
  const std::string folder = StateFolder(env);
  if (folder.empty()) return {"", "no state folder (HOME is not set)"};
  // Has to come before the write, which needs the folder to exist; a failure here ends the save
  // with no path.
  const std::string error = MakePrivateFolders(folder);
  if (!error.empty()) return {"", error};
  const std::string path = FreeName(files, folder, when);
  if (!WriteImage(files, path, image)) return {"", path + ": could not be written"};
  return {path, ""};
}

KeptWork KeepUnsavedWork(Session& s, const UserEnvironment& env, std::time_t when) {
  if (!HasUnsavedWork(s)) return {};
  return SaveUnsavedImage(s.platform.files, EncodedConfiguration(s.model), env, when);
}

std::string KeptWorkMessage(const KeptWork& kept) {
  // Tested before the path because a failed save has an empty path too: the other order would hide
  // the failure.
  if (!kept.error.empty())
    return "qt77-config: the unsaved configuration could not be kept: " + kept.error;
  if (kept.path.empty()) return "";
  return "qt77-config: unsaved configuration kept in " + kept.path;
}

}  // namespace qt77
