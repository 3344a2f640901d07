// Configuration files on the local file system. A save goes to a temporary
// file beside the target and replaces the target only once every byte is on
// the disk, so the old file survives any failure.
#pragma once

#include "platform/file_store.h"

namespace qt77 {

class PosixFileStore : public FileStore {
 public:
  // Only a regular file opens: a folder or a device gives nullptr.
  std::unique_ptr<InputFile> OpenRead(const std::string& name) override;
  // An existing target that is not a regular file (a device, a pipe) is
  // written in place; a regular file or a new name gets the atomic save. A
  // symbolic link is followed and its target replaced.
  std::unique_ptr<OutputFile> OpenWrite(const std::string& name) override;
};

}  // namespace qt77
