// Reading, checking and saving image files for the headless commands.
#include "cli/image_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "model/image.h"
#include "platform/posix_files.h"

namespace qt77 {

namespace {
// The file's first 512 bytes, 0 past its end; false on a read error.
bool ReadUpTo512(InputFile& in, DeviceImage& image) {
  bool ended = false;
  for (uint8_t& cell : image) {
    const int byte = ended ? InputFile::kEnd : in.ReadByte();
    if (byte == InputFile::kError) return false;
    ended = byte == InputFile::kEnd;
    cell = ended ? 0 : static_cast<uint8_t>(byte);
  }
  return true;
}
}  // namespace

std::optional<DeviceImage> LoadCheckedImage(const std::string& name, std::string& error) {
  PosixFileStore files(FileNames::Locale);
  const std::unique_ptr<InputFile> in = files.OpenRead(name);
  DeviceImage image{};
  if (in == nullptr || !ReadUpTo512(*in, image)) {
    error = "cannot read " + name;
    return std::nullopt;
  }
  ConfigModel model;
  model.received = image;
  if (!DecodeImage(model)) {
    error = name + ": not a configuration image (its rows and columns describe no matrix)";
    return std::nullopt;
  }
  return image;
}

bool SaveImageFile(const std::string& name, const DeviceImage& image, std::string& error) {
  PosixFileStore files(FileNames::Locale);
  std::unique_ptr<OutputFile> out = files.OpenWrite(name);
  bool written = out != nullptr;
  for (size_t a = 0; written && a < image.size(); ++a) written = out->WriteByte(image[a]);
  if (written && out->Close()) return true;
  error = "cannot write " + name;
  return false;
}

std::string BackupFolder(std::string& error) {
  namespace fs = std::filesystem;
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  fs::path base;
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else if (home != nullptr && home[0] != '\0') {
    base = fs::path(home) / ".local" / "state";
  } else {
    error = "no folder for backups: neither XDG_STATE_HOME nor HOME is set";
    return {};
  }
  const fs::path folder = base / "qt77-config" / "backups";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot create " + folder.string() + ": " + ec.message();
    return {};
  }
  return folder.string();
}

std::string PortFileStem(const std::string& port) {
  std::string name = port.rfind("/dev/", 0) == 0 ? port.substr(5) : port;
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

std::string BackupName(const std::string& port, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &local);
  return PortFileStem(port) + "-" + stamp + ".cfg";
}

}  // namespace qt77
