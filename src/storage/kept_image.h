// Configuration images the program keeps of its own accord (the unsaved work
// at exit, the device's configuration before a download): each a 512-byte
// configuration file named after the local time, in a folder private to the
// user, written through the file store's atomic save. The folder's name is
// the environment's, in the locale's encoding, never a typed name.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "platform/file_error.h"
#include "platform/file_store.h"

namespace qt77 {

// Backups of one port kept when nothing else is said: the newest ones.
inline constexpr int kDefaultBackupsKept = 50;
// The most a setting or an option may ask for.
inline constexpr int kMaxBackupsKept = 100000;

struct KeptImage {
  std::string path;                // the file written; empty when nothing was written
  std::optional<FileError> error;  // set when the image could not be kept
  std::string note = {};           // non-empty: an old backup that could not be removed
};

// A port's name as part of a file name: ttyUSB0, pts-3 for /dev/pts/3.
std::string PortFileStem(const std::string& port);

// "<prefix>2026-12-23T14-05-09.cfg" for that local time.
std::string KeptImageName(const std::string& prefix, std::time_t when);

// Writes `image` into `folder` (made with mode 0700 where missing) under
// KeptImageName; a name already taken gets "-2", "-3"... An empty folder
// name is an error.
KeptImage KeepImage(FileStore& files, const std::string& folder, const std::string& prefix,
                    const ImageBytes& image, std::time_t when);

// A board's name as part of a file name: its adapter's serial number with
// anything but letters, digits, '.', '_' and '-' as '_'.
std::string SerialFileStem(const std::string& serial);

// The files of a backup folder, listed once, when the first of a command's
// ports asks, for all of them: the backups of many ports cost one look at
// the folder, not one each. Safe from the ports' threads.
class BackupListing {
 public:
  BackupListing(FileStore& files, std::string folder) : files_(files), folder_(std::move(folder)) {}
  const std::string& folder() const { return folder_; }
  // The names that start with `prefix`, as the folder held them then.
  std::vector<std::string> StartingWith(const std::string& prefix);

 private:
  FileStore& files_;
  std::string folder_;
  std::once_flag listed_;
  std::vector<std::string> sorted_;
};

// Keeps `image` as a backup of a board (KeepImage with the prefix
// "<stems[0]>-"), then removes the board's oldest backups in `folder` beyond
// the newest `kept` (at least 1): those of every stem in `stems` count, so
// that the backups a board's port was named by before still do. The one
// just written always stays; other boards' backups and files of other
// names are left alone. With `listing` (of `folder`), the old backups are
// looked for in it instead of in the folder itself.
KeptImage KeepBackupImage(FileStore& files, const std::string& folder,
                          const std::vector<std::string>& stems, const ImageBytes& image,
                          std::time_t when, int kept, BackupListing* listing = nullptr);

}  // namespace qt77
