// Reading, checking and saving image files for the headless commands.
#include "storage/image_files.h"

#include "platform/posix/posix_files.h"
#include "storage/config_files.h"
#include "storage/image_file.h"

namespace qt77 {

// Loading passes on what ReadConfigByName returns, either its image or its error; saving goes
// through a POSIX file store and puts the file's name in front of the reason for a failure.
std::optional<DeviceImage> LoadCheckedImage(const std::string& name, std::string& error,
                                            std::string* note) {
  ConfigFile file = ReadConfigByName(name);
  if (!file.config) {
    error = std::move(file.error);
    return std::nullopt;
  }
  // Every success overwrites the caller's string, with an empty note too; a failed load leaves it
  // as it was.
  if (note != nullptr) *note = std::move(file.note);
  return file.image;
}

bool SaveImageFile(const std::string& name, const DeviceImage& image, std::string& error) {
  PosixFileStore files(FileNames::Locale);
  std::string why;
  if (WriteImageFile(files, name, image, &why)) return true;
  error = "cannot write " + name + ": " + why;
  return false;
}

}  // namespace qt77
