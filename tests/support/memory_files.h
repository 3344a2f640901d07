// Files held in memory by name, for the tests of the menu commands and of
// the command line: a FileStore with the real store's failures at hand.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_store.h"

namespace qt77::test {

// A file being written replaces the stored one only when it is closed
// without error, as the real store's saves do.
class MemoryFileStore : public FileStore {
 public:
  std::map<std::string, std::string> files;
  // Names of folders: they open neither for reading nor for writing. The
  // folders MakePrivateFolders makes are added here.
  std::set<std::string> folders;
  // Names of files that exist but do not open for reading (mode 0200).
  std::set<std::string> unreadable;
  // Failure seams: writing fails once this many bytes of a file are written
  // (a full disk); finishing a written file fails; reading fails at this
  // byte offset. -1 and false mean no failure.
  int write_limit = -1;
  bool close_fails = false;
  int read_error_at = -1;
  // What standard input holds; it reads once, as a pipe does.
  std::optional<std::string> standard_input;
  // Names of logs that cannot be created.
  std::set<std::string> unwritable_logs;
  OpenedFile OpenRead(const std::string& name) override;
  CreatedFile OpenWrite(const std::string& name) override;
  OpenedFile OpenStandardInput() override;
  // Each Write lands in `files` at once.
  CreatedFile OpenLog(const std::string& name) override;
  bool Exists(const std::string& name) override;
  // Among `folders`, or ".".
  bool IsFolder(const std::string& name) override;
  // The same name once "." and ".." parts are taken out.
  bool SameFile(const std::string& a, const std::string& b) override;
  // Fails, as mkdir does, where a file stands in the way.
  FileOutcome MakePrivateFolders(const std::string& path) override;
  // The files whose names are `folder` + "/" + a name without a slash.
  std::vector<std::string> FilesIn(const std::string& folder) override;
  // Names in `undeletable` fail, as a file in a read-only folder does.
  FileOutcome Remove(const std::string& name) override;
  std::set<std::string> undeletable;
  // Under a mutex of the store, so that threads' records stay whole; a
  // name in a folder that is not among `folders` is missing.
  FileOutcome AppendRecord(const std::string& name, std::string_view record,
                           long long rotate_at) override;

 private:
  std::mutex appending_;
};

}  // namespace qt77::test
