/*
 * Keeps a test's files as named byte strings in the store, with failures switched on through the
 * store's own fields. A reader works on a copy of the bytes, and an ordinary output gathers its
 * bytes privately and puts them in the store at Close, while a log writes straight into its entry.
 * Folders are a separate set of names that the opens and appends consult. Outputs and logs refer
 * back into the store, so it must outlive them.
 */
#include "support/memory_files.h"

#include <filesystem>

namespace qt77::test {

namespace {
class MemoryInput : public InputFile {
 public:
  MemoryInput(std::string data, int error_at) : data_(std::move(data)), error_at_(error_at) {}
  FileResult<std::optional<uint8_t>> ReadByte() override {
    // Tested before the end of the data, so an error_at_ equal to the size fails where the end
    // would have been reported. With 3, bytes 0 to 2 are read, then each further call fails, since
    // pos_ stays put. A negative value means no error.
    if (error_at_ >= 0 && pos_ == static_cast<size_t>(error_at_))
      return FileError{FileError::Code::CannotRead, "", "input/output error"};
    // An empty optional inside a successful result marks the end of the data.
    if (pos_ == data_.size()) return std::optional<uint8_t>();
    return std::optional<uint8_t>(static_cast<uint8_t>(data_[pos_++]));
  }

 private:
  std::string data_;
  int error_at_;
  size_t pos_ = 0;
};

class MemoryOutput : public OutputFile {
 public:
  MemoryOutput(MemoryFileStore& store, std::string name) : store_(store), name_(std::move(name)) {}
  FileOutcome WriteByte(uint8_t byte) override {
    // A limit of 3 takes three bytes and refuses the fourth; a negative limit means none.
    if (store_.write_limit >= 0 && data_.size() >= static_cast<size_t>(store_.write_limit))
      return Failed("No space left on device");
    data_.push_back(static_cast<char>(byte));
    return std::nullopt;
  }
  FileOutcome Close() override {
    if (store_.close_fails) return Failed("Input/output error");
    // Only here does the content replace what the store held, so an output that is never closed,
    // or whose close fails, leaves the earlier file as it was.
    store_.files[name_] = data_;
    return std::nullopt;
  }

 private:
  FileOutcome Failed(const char* reason) const {
    return FileError{FileError::Code::CannotWrite, name_, reason};
  }

  MemoryFileStore& store_;
  std::string name_;
  std::string data_;
};
// A log whose bytes reach the store as they are written.
class MemoryLog : public OutputFile {
 public:
  // Holds a reference to the store's entry, so that entry must not be removed while the log is in
  // use.
  explicit MemoryLog(std::string& data) : data_(data) {}
  FileOutcome WriteByte(uint8_t byte) override {
    data_.push_back(static_cast<char>(byte));
    return std::nullopt;
  }
  FileOutcome Close() override { return std::nullopt; }

 private:
  std::string& data_;
};
FileError CannotRead(const std::string& name, const char* reason, FileError::Cause cause) {
  return {FileError::Code::CannotRead, name, reason, cause};
}

FileError CannotWrite(const std::string& name, const char* reason) {
  return {FileError::Code::CannotWrite, name, reason};
}
}  // namespace

OpenedFile MemoryFileStore::OpenStandardInput() {
  if (!standard_input) return CannotRead("-", "Bad file descriptor", FileError::Cause::System);
  std::string data = std::move(*standard_input);
  // The optional stays set, so a later open does not get the error meant for an absent input. The
  // string is assigned anew because a move leaves its content unspecified.
  standard_input = "";  // read to its end
  return std::unique_ptr<InputFile>(std::make_unique<MemoryInput>(std::move(data), -1));
}

CreatedFile MemoryFileStore::OpenLog(const std::string& name) {
  if (folders.count(name) != 0 || unwritable_logs.count(name) != 0)
    return CannotWrite(name, "Permission denied");
  // The entry exists, emptied, from the moment of opening, unlike OpenWrite, which adds nothing
  // until Close.
  std::string& data = files[name];
  data.clear();
  return std::unique_ptr<OutputFile>(std::make_unique<MemoryLog>(data));
}

OpenedFile MemoryFileStore::OpenRead(const std::string& name) {
  using Cause = FileError::Cause;
  // The order decides which cause is reported: a folder comes first, and a name in unreadable
  // counts only if the file exists, otherwise it is Missing.
  if (folders.count(name) != 0) return CannotRead(name, "a folder, not a file", Cause::NotAFile);
  auto it = files.find(name);
  if (it == files.end()) return CannotRead(name, "no such file or directory", Cause::Missing);
  if (unreadable.count(name) != 0) return CannotRead(name, "permission denied", Cause::System);
  return std::unique_ptr<InputFile>(std::make_unique<MemoryInput>(it->second, read_error_at));
}

CreatedFile MemoryFileStore::OpenWrite(const std::string& name) {
  if (name.empty()) return CannotWrite(name, "No such file or directory");
  if (folders.count(name) != 0) return CannotWrite(name, "Is a directory");
  return std::unique_ptr<OutputFile>(std::make_unique<MemoryOutput>(*this, name));
}

bool MemoryFileStore::Exists(const std::string& name) { return files.count(name) != 0; }

bool MemoryFileStore::IsFolder(const std::string& name) {
  return name == "." || folders.count(name) != 0;
}

// Compares the spelling only: "a/./b" and "a/x/../b" both match "a/b", without asking whether any
// of them exists.
bool MemoryFileStore::SameFile(const std::string& a, const std::string& b) {
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

FileOutcome MemoryFileStore::MakePrivateFolders(const std::string& path) {
  // The search starts at 1 so that a leading slash is not taken for a level: "/a/b" adds "/a",
  // then "/a/b". If a level turns out to be a file, the levels above it stay added.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string level = path.substr(0, end);
    if (files.count(level) != 0) return CannotWrite(level, "Not a directory");
    folders.insert(level);
    if (end == std::string::npos) return std::nullopt;
  }
}

std::vector<std::string> MemoryFileStore::FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  const std::string prefix = folder + "/";
  for (const auto& [name, bytes] : files) {
    // Takes direct children only: for the folder "logs", "logs/a" is listed as "a" and
    // "logs/old/b" is passed over.
    if (name.rfind(prefix, 0) == 0 && name.find('/', prefix.size()) == std::string::npos)
      names.push_back(name.substr(prefix.size()));
  }
  return names;
}

FileOutcome MemoryFileStore::Remove(const std::string& name) {
  if (undeletable.count(name) != 0) return CannotWrite(name, "Permission denied");
  // Removing a name that is not there also succeeds.
  files.erase(name);
  return std::nullopt;
}

FileOutcome MemoryFileStore::AppendRecord(const std::string& name, std::string_view record,
                                          long long rotate_at) {
  // Serialises appends with each other only; the store's other methods do not take this lock.
  const std::lock_guard<std::mutex> lock(appending_);
  if (folders.count(name) != 0 || unwritable_logs.count(name) != 0)
    return CannotWrite(name, "Permission denied");
  const size_t slash = name.rfind('/');
  // The parent must have been added as a folder; a bare name or one directly under the root is
  // exempt. The Missing cause sets this failure apart from a refused permission.
  if (slash != std::string::npos && slash > 0 && folders.count(name.substr(0, slash)) == 0) {
    FileError missing = CannotWrite(name, "No such file or directory");
    missing.cause = FileError::Cause::Missing;
    return missing;
  }
  std::string& held = files[name];
  // With rotate_at 100, 90 bytes held and a record of 20, the 90 move to the ".1" name, replacing
  // any earlier one, and the file restarts with 20. A total of exactly 100 stays put, and an empty
  // file is not rotated, so an oversized record is still written whole.
  if (!held.empty() && static_cast<long long>(held.size() + record.size()) > rotate_at) {
    files[name + ".1"] = std::move(held);
    held.clear();
  }
  held.append(record);
  return std::nullopt;
}

}  // namespace qt77::test
