// Configuration files on the local file system. A save goes to a temporary
// file beside the target and replaces the target only once every byte is on
// the disk, so the old file survives any failure.
#pragma once

#include "platform/file_store.h"

namespace qt77 {

class PosixFileStore : public FileStore {
 public:
  // Only a regular file opens: a folder or a device does not.
  OpenedFile OpenRead(const std::string& name) override;
  // An existing target that is not a regular file (a device, a pipe) is
  // written in place; a regular file or a new name gets the atomic save. A
  // symbolic link is followed and its target replaced, but only where the
  // kernel's protected-symlinks rule would follow it: a link in a sticky
  // world-writable folder (/tmp) must belong to this user or to the folder's
  // owner, or the name cannot be opened.
  CreatedFile OpenWrite(const std::string& name) override;
  // Reads descriptor 0, which stays open.
  OpenedFile OpenStandardInput() override;
  // Made with mode 0666 less the umask, or emptied; written in place.
  CreatedFile OpenLog(const std::string& name) override;
  // stat finds it and it is not a folder; readable or not.
  bool Exists(const std::string& name) override;
  bool IsFolder(const std::string& name) override;
  // Where both exist, the same device and inode; else the same path once
  // made absolute, links resolved as far as they go.
  bool SameFile(const std::string& a, const std::string& b) override;
  // Mode 0700 for each folder made, as mkdir -p -m 0700 does.
  FileOutcome MakePrivateFolders(const std::string& path) override;
  std::vector<std::string> FilesIn(const std::string& folder) override;
  FileOutcome Remove(const std::string& name) override;
  // flock on the file itself; a file renamed away by another program's
  // rotation while this one waited is opened again under its name.
  FileOutcome AppendRecord(const std::string& name, std::string_view record,
                           long long rotate_at) override;
};

}  // namespace qt77
