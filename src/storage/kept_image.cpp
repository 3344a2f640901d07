// Writing an image the program keeps into its own folder.
#include "storage/kept_image.h"

#include <algorithm>

#include "storage/image_file.h"

namespace qt77 {

namespace {
// The file name for `when`, with "-2", "-3"... when it is taken.
std::string FreeName(FileStore& files, const std::string& folder, const std::string& prefix,
                     std::time_t when) {
  const std::string name = KeptImageName(prefix, when);
  const std::string stem = folder + "/" + name.substr(0, name.size() - 4);
  std::string path = folder + "/" + name;
  for (int n = 2; files.Exists(path); ++n) path = stem + "-" + std::to_string(n) + ".cfg";
  return path;
}
}  // namespace

std::string PortFileStem(const std::string& port) {
  std::string name = port.rfind("/dev/", 0) == 0 ? port.substr(5) : port;
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

std::string KeptImageName(const std::string& prefix, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%S", &local);
  return prefix + text + ".cfg";
}

KeptImage KeepImage(FileStore& files, const std::string& folder, const std::string& prefix,
                    const std::array<uint8_t, kImageSize>& image, std::time_t when) {
  using Code = FileError::Code;
  if (folder.empty())
    return {"", FileError{Code::NotKept, "", "no state folder (HOME is not set)"}};
  const std::string error = files.MakePrivateFolders(folder);
  if (!error.empty()) return {"", FileError{Code::NotKept, "", error}};
  const std::string path = FreeName(files, folder, prefix, when);
  if (SaveImageFile(files, path, image))
    return {"", FileError{Code::NotKept, path, "could not be written"}};
  return {path, std::nullopt};
}

}  // namespace qt77
