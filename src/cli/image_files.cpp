// Reading, checking and saving image files for the headless commands.
#include "cli/image_files.h"

#include <algorithm>

#include "files/image_file.h"
#include "model/image.h"
#include "platform/folders.h"
#include "platform/posix_files.h"
#include "platform/user_dirs.h"

namespace qt77 {

namespace {
// What R would note about a file that is not exactly 512 bytes long.
std::string SizeNote(const std::string& name, const ImageFileRead& found) {
  // The negative length is tested first because it has no number to print; the next test can then
  // put the file's real length into its note.
  if (found.length_if_long < 0) return name + ": over 512 bytes, first 512 used";
  if (found.TooLong())
    return name + ": " + std::to_string(found.length_if_long) + " bytes, first 512 used";
  if (found.Short())
    return name + ": " + std::to_string(found.bytes_read) + " bytes, the rest taken as zeros";
  return {};
}
}  // namespace

// Gives back the bytes as read, with the decoded model serving only as a check. On failure `error`
// says why and `note` is left alone; on success `note`, if given, is overwritten, and becomes
// empty for a file of exactly 512 bytes.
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
  // The decode works on the copy in `model.received`, so `found.image` stays as it was read.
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

// Takes the folder's name from the overload that reads the environment and makes the folder before
// returning it. An empty result means failure, with the reason in `error`.
std::string BackupFolder(std::string& error) {
  const std::string folder = BackupFolder(EnvironmentOfProcess());
  if (folder.empty()) {
    error = "no folder for backups: neither XDG_STATE_HOME nor HOME is set";
    return {};
  }
  const std::string failed = MakePrivateFolders(folder);
  if (!failed.empty()) {
    error = "cannot create " + failed;
    return {};
  }
  return folder;
}

std::string PortFileStem(const std::string& port) {
  // A search backwards from position 0 can match only at the very start, so "/dev/" is cut off as
  // a prefix and nowhere else. "/dev/serial/by-id/x" becomes "serial-by-id-x": the slashes left
  // over would otherwise name folders.
  std::string name = port.rfind("/dev/", 0) == 0 ? port.substr(5) : port;
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

std::string BackupName(const std::string& port, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  // Local time: "/dev/ttyUSB0" gives a name like "ttyUSB0-2026-12-23T14-05-09.cfg". The stamp is
  // 19 characters for a four-digit year, well within the buffer.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &local);
  return PortFileStem(port) + "-" + stamp + ".cfg";
}

}  // namespace qt77
