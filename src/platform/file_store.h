// What the program needs of the file system: read a file byte by byte, write
// one so that the old file survives any failure, and keep the program's own
// private folders (made, listed, old files removed). Names are in the locale's encoding, as the
// file system spells them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qt77 {

class InputFile {
 public:
  virtual ~InputFile() = default;
  static constexpr int kEnd = -1;
  static constexpr int kError = -2;
  virtual int ReadByte() = 0;  // 0..255, kEnd or kError
};

class OutputFile {
 public:
  // Destroying a file that was not closed abandons it: the old file stays.
  virtual ~OutputFile() = default;
  virtual bool WriteByte(uint8_t byte) = 0;
  // Writes every byte of `bytes`; false when any of it failed. A store that
  // can hand the system a whole buffer at once does so.
  virtual bool Write(std::string_view bytes) {
    for (char byte : bytes) {
      if (!WriteByte(static_cast<uint8_t>(byte))) return false;
    }
    return true;
  }
  // Finishes the file (the new content replaces the old); false on error.
  virtual bool Close() = 0;
  // Why the last Write or Close failed, in the system's words ("No space
  // left on device"); empty when the store cannot say.
  virtual std::string Failure() const { return {}; }
};

// Every byte up to the end of the file, but no more than `limit`: a reader
// that refuses a text over a size reads one byte past it and stops, whatever
// the file's length. nullopt when a read failed.
inline std::optional<std::string> ReadAll(InputFile& file, size_t limit = SIZE_MAX) {
  std::string bytes;
  for (int byte = file.ReadByte(); byte != InputFile::kEnd && bytes.size() < limit;
       byte = file.ReadByte()) {
    if (byte == InputFile::kError) return std::nullopt;
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

// Writes the bytes and finishes the file; false, with the old file kept,
// when any of it failed.
inline bool WriteAll(OutputFile& file, std::string_view bytes) {
  return file.Write(bytes) && file.Close();
}

// A file opened for reading, or why it did not open.
struct OpenedFile {
  std::unique_ptr<InputFile> file;  // nullptr when it did not open
  // Why not, in words: "no such file or directory", "a folder, not a file".
  std::string failure;
};

// A file opened for writing, or why it did not open.
struct CreatedFile {
  std::unique_ptr<OutputFile> file;  // nullptr when it cannot be created
  // Why not, in the system's words ("Permission denied").
  std::string failure;
};

class FileStore {
 public:
  virtual ~FileStore() = default;
  // No file when the name is not an existing regular file that can be read.
  virtual OpenedFile OpenRead(const std::string& name) = 0;
  // No file when it cannot be created.
  virtual CreatedFile OpenWrite(const std::string& name) = 0;
  // The program's standard input, read once to its end; no file where the
  // store has none.
  virtual OpenedFile OpenStandardInput() { return {nullptr, "no standard input"}; }
  // A log written as it goes (a trace of the line): the file is made or
  // emptied at once and each Write reaches it straight away, not only at
  // Close. No file when it cannot be created.
  virtual CreatedFile OpenLog(const std::string& name) { return OpenWrite(name); }
  // True when something other than a folder stands under `name`, whether or
  // not it can be read: a save there would write over it.
  virtual bool Exists(const std::string& name) = 0;
  // Makes `path` and every missing folder above it, private to the user.
  // Returns why one could not be made ("PATH: Permission denied"), empty when
  // they are all there.
  virtual std::string MakePrivateFolders(const std::string& path) = 0;
  // The names of the regular files in `folder`, in no order; none when it
  // cannot be read.
  virtual std::vector<std::string> FilesIn(const std::string& folder) = 0;
  // Removes the file `name`; one that is not there is no error. Returns the
  // error text ("PATH: Permission denied"), empty on success.
  virtual std::string Remove(const std::string& name) = 0;
};

// Saves `bytes` as the file `name` through the store's safe save; false, with
// any old file kept, when it could not be opened or written, and then `why`,
// when given, says why ("No space left on device").
inline bool SaveFile(FileStore& files, const std::string& name, std::string_view bytes,
                     std::string* why = nullptr) {
  const CreatedFile created = files.OpenWrite(name);
  if (created.file != nullptr && WriteAll(*created.file, bytes)) return true;
  if (why != nullptr) {
    *why = created.file == nullptr ? created.failure : created.file->Failure();
    if (why->empty()) *why = "a write error";
  }
  return false;
}

}  // namespace qt77
