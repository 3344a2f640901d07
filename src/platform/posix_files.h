// Configuration files on the local file system; saves are atomic.
#pragma once

#include "platform/file_store.h"

namespace qt77 {

class PosixFileStore : public FileStore {
 public:
  std::unique_ptr<InputFile> OpenRead(const std::string& name) override;
  std::unique_ptr<OutputFile> OpenWrite(const std::string& name) override;
};

}  // namespace qt77
