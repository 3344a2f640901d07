// What the program needs of the file system: read a file byte by byte, write
// one so that the old file survives any failure, and keep the program's own
// private folders (made, listed, old files removed). Names are in the
// locale's encoding, as the file system spells them. Every call that can
// fail returns its value or the FileError that stands in its place; one
// that has no value returns nothing or the FileError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/file_error.h"

namespace qt77 {

// A value, or the FileError that says why there is none.
template <typename T>
class FileResult {
 public:
  FileResult(T value) : held_(std::move(value)) {}          // NOLINT: a result is its value
  FileResult(FileError error) : held_(std::move(error)) {}  // NOLINT: or its error
  bool ok() const { return held_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& operator*() { return std::get<0>(held_); }
  const T& operator*() const { return std::get<0>(held_); }
  T* operator->() { return &std::get<0>(held_); }
  const T* operator->() const { return &std::get<0>(held_); }
  const FileError& error() const { return std::get<1>(held_); }

 private:
  std::variant<T, FileError> held_;
};

// Nothing when the step succeeded, else why it failed.
using FileOutcome = std::optional<FileError>;

class InputFile {
 public:
  virtual ~InputFile() = default;
  // The next byte; nullopt at the end of the file.
  virtual FileResult<std::optional<uint8_t>> ReadByte() = 0;
};

class OutputFile {
 public:
  // Destroying a file that was not closed abandons it: the old file stays.
  virtual ~OutputFile() = default;
  virtual FileOutcome WriteByte(uint8_t byte) = 0;
  // Writes every byte of `bytes`, up to the first failure. A store that can
  // hand the system a whole buffer at once does so.
  virtual FileOutcome Write(std::string_view bytes) {
    for (char byte : bytes) {
      if (FileOutcome failed = WriteByte(static_cast<uint8_t>(byte))) return failed;
    }
    return std::nullopt;
  }
  // Finishes the file: the new content replaces the old.
  virtual FileOutcome Close() = 0;
};

// Every byte up to the end of the file, but no more than `limit`: a reader
// that refuses a text over a size reads one byte past it and stops, whatever
// the file's length.
inline FileResult<std::string> ReadAll(InputFile& file, size_t limit = SIZE_MAX) {
  std::string bytes;
  while (bytes.size() < limit) {
    FileResult<std::optional<uint8_t>> byte = file.ReadByte();
    if (!byte) return byte.error();
    if (!*byte) break;
    bytes.push_back(static_cast<char>(**byte));
  }
  return bytes;
}

// Writes the bytes and finishes the file; with the old file kept when any
// of it failed.
inline FileOutcome WriteAll(OutputFile& file, std::string_view bytes) {
  if (FileOutcome failed = file.Write(bytes)) return failed;
  return file.Close();
}

using OpenedFile = FileResult<std::unique_ptr<InputFile>>;
using CreatedFile = FileResult<std::unique_ptr<OutputFile>>;

class FileStore {
 public:
  virtual ~FileStore() = default;
  // An existing regular file that can be read; else why not ("no such file
  // or directory", "a folder, not a file"), with its cause.
  virtual OpenedFile OpenRead(const std::string& name) = 0;
  // A file being saved under `name`; else why it cannot be created.
  virtual CreatedFile OpenWrite(const std::string& name) = 0;
  // The program's standard input, read once to its end; none where the
  // store has none.
  virtual OpenedFile OpenStandardInput() {
    return FileError{FileError::Code::CannotRead, "-", "no standard input"};
  }
  // A log written as it goes (a trace of the line): the file is made or
  // emptied at once and each Write reaches it straight away, not only at
  // Close.
  virtual CreatedFile OpenLog(const std::string& name) { return OpenWrite(name); }
  // True when something other than a folder stands under `name`, whether or
  // not it can be read: a save there would write over it.
  virtual bool Exists(const std::string& name) = 0;
  // True when `name` is a folder (or a link to one).
  virtual bool IsFolder(const std::string& name) = 0;
  // Whether two names name one file: the same file where both exist, the
  // same path otherwise.
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
  // Makes `path` and every missing folder above it, private to the user;
  // else the folder that could not be made and why.
  virtual FileOutcome MakePrivateFolders(const std::string& path) = 0;
  // The names of the regular files in `folder`, in no order; none when it
  // cannot be read.
  virtual std::vector<std::string> FilesIn(const std::string& folder) = 0;
  // Removes the file `name`; one that is not there is no error.
  virtual FileOutcome Remove(const std::string& name) = 0;
  // Appends `record` (whole lines) to the file `name` in one write, under
  // an exclusive lock that every program's appends take, so that appends
  // from many threads and from other programs never interleave. When the
  // file holds something and the record would take it past `rotate_at`
  // bytes, it is first renamed to `name` + ".1" (replacing an older one)
  // and a new file begun. A new file is private to the user.
  virtual FileOutcome AppendRecord(const std::string& name, std::string_view record,
                                   long long rotate_at) = 0;
};

// Saves `bytes` as the file `name` through the store's safe save; any old
// file is kept when it could not be opened or written: a CannotWrite of
// `name` ("a write error" where the store cannot say why).
inline FileOutcome SaveFile(FileStore& files, const std::string& name, std::string_view bytes) {
  CreatedFile created = files.OpenWrite(name);
  FileOutcome failed = created ? WriteAll(**created, bytes) : FileOutcome(created.error());
  if (!failed) return std::nullopt;
  failed->code = FileError::Code::CannotWrite;
  failed->name = name;
  if (failed->reason.empty()) failed->reason = "a write error";
  return failed;
}

}  // namespace qt77
