// Configuration files on the local file system. A save goes to a temporary
// file beside the target and replaces the target only once every byte is on
// the disk, so the old file survives any failure.
#pragma once

#include <optional>

#include "platform/file_store.h"

namespace qt77 {

// How the names handed to the store are spelt: as typed on the screen (code
// page 437, turned into the locale's encoding here), or already in the
// locale's encoding (the command line, the environment).
enum class FileNames { Typed, Locale };

class PosixFileStore : public FileStore {
 public:
  explicit PosixFileStore(FileNames names = FileNames::Typed) : names_(names) {}

  // Only a regular file opens: a folder or a device gives nullptr.
  std::unique_ptr<InputFile> OpenRead(const std::string& name) override;
  // An existing target that is not a regular file (a device, a pipe) is
  // written in place; a regular file or a new name gets the atomic save. A
  // symbolic link is followed and its target replaced, but only where the
  // kernel's protected-symlinks rule would follow it: a link in a sticky
  // world-writable folder (/tmp) must belong to this user or to the folder's
  // owner, or the name cannot be opened.
  std::unique_ptr<OutputFile> OpenWrite(const std::string& name) override;
  // stat finds it and it is not a folder; readable or not.
  bool Exists(const std::string& name) override;
  // Why the last OpenRead gave nullptr, in words ("no such file or
  // directory", "a folder, not a file"); empty after one that opened.
  const std::string& ReadFailure() const { return read_failure_; }
  std::string WriteFailure() const override { return write_failure_; }

 private:
  // OpenWrite's work; errno or write_failure_ says why it gave nullptr.
  std::unique_ptr<OutputFile> OpenWriteFor(const std::string& name);
  // The file system's spelling of `name`; empty when the locale has none.
  std::optional<std::string> PathOf(const std::string& name) const;

  FileNames names_;
  std::string read_failure_;
  std::string write_failure_;
};

}  // namespace qt77
