// Reading, checking and saving image files for the headless commands.
#include "storage/image_files.h"

#include "model/image.h"
#include "platform/posix/posix_files.h"
#include "storage/image_file.h"

namespace qt77 {

namespace {
// What R would note about a file that is not exactly 512 bytes long.
std::string SizeNote(const std::string& name, const ImageFileRead& found) {
  if (found.length_if_long < 0) return name + ": over 512 bytes, first 512 used";
  if (found.TooLong())
    return name + ": " + std::to_string(found.length_if_long) + " bytes, first 512 used";
  if (found.Short())
    return name + ": " + std::to_string(found.bytes_read) + " bytes, the rest taken as zeros";
  return {};
}
}  // namespace

std::optional<DeviceImage> LoadCheckedImage(const std::string& name, std::string& error,
                                            std::string* note) {
  PosixFileStore files(FileNames::Locale);
  const std::unique_ptr<InputFile> in = files.OpenRead(name);
  const ImageFileRead found = in != nullptr ? ReadImageFile(*in) : ImageFileRead{.read = false};
  if (!found.read) {
    error = "cannot read " + name + ": " + (in == nullptr ? files.ReadFailure() : "a read error");
    return std::nullopt;
  }
  ConfigModel model;
  model.received = found.image;
  if (!DecodeImage(model)) {
    error = name + ": not a configuration image (its rows and columns describe no matrix)";
    return std::nullopt;
  }
  if (note != nullptr) *note = SizeNote(name, found);
  return found.image;
}

bool SaveImageFile(const std::string& name, const DeviceImage& image, std::string& error) {
  PosixFileStore files(FileNames::Locale);
  if (WriteImageFile(files, name, image)) return true;
  error = "cannot write " + name;
  return false;
}

}  // namespace qt77
