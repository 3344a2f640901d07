// Configuration files through POSIX calls: buffered reads of regular files,
// and saves that write a temporary file beside the target, sync it and rename
// it over the target, or write a device or pipe in place.
#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/posix/folders.h"

namespace qt77 {

namespace {

// The system's text for `error` as part of a sentence: "no such file or directory".
std::string ErrorText(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

FileError CannotRead(const std::string& name, std::string reason, FileError::Cause cause) {
  return {FileError::Code::CannotRead, name, std::move(reason), cause};
}

FileError CannotWrite(const std::string& name, std::string reason) {
  return {FileError::Code::CannotWrite, name, std::move(reason)};
}

constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ReadLink(const std::string& path) {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

// Whether the kernel's protected-symlinks rule lets this user follow `link`
// at `path`: a link in a sticky world-writable folder is followed only when
// it belongs to this user or to the folder's owner. Decided here, since a
// save resolves its links itself and the kernel's rule may be switched off.
bool MayFollow(const std::string& path, const struct stat& link) {
  struct stat folder;
  if (stat(FolderOf(path).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// The file a save of `name` replaces: `name` with its symbolic links
// followed (a dangling link gives the name it points to). Empty when the
// links loop, cannot be read or may not be followed.
std::string SaveTarget(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (!MayFollow(path, st)) return {};
    const std::string link = ReadLink(path);
    if (link.empty()) return {};
    path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  return {};
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Writes all of `bytes`, as many at a time as the system takes.
bool WriteBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // a device that takes nothing
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool WriteOneByte(int fd, uint8_t byte) {
  return WriteBytes(fd, std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

// Makes the folder's new entry durable. A folder that cannot be opened or
// that does not support syncing leaves nothing more to do.
bool SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  close(fd);
  return ok;
}

class PosixInput : public InputFile {
 public:
  explicit PosixInput(int fd) : fd_(fd) {}
  ~PosixInput() override { close(fd_); }
  PosixInput(const PosixInput&) = delete;
  PosixInput& operator=(const PosixInput&) = delete;

  FileResult<std::optional<uint8_t>> ReadByte() override {
    if (next_ == filled_ && !Refill()) {
      if (failed_) return FileError{FileError::Code::CannotRead, "", ErrorText(error_)};
      return std::optional<uint8_t>();
    }
    return std::optional<uint8_t>(buffer_[next_++]);
  }

 private:
  bool Refill() {
    ssize_t n;
    do {
      n = read(fd_, buffer_.data(), buffer_.size());
    } while (n < 0 && errno == EINTR);
    failed_ = n < 0;
    error_ = failed_ ? errno : 0;
    next_ = 0;
    filled_ = n > 0 ? static_cast<size_t>(n) : 0;
    return n > 0;
  }

  int fd_;
  std::array<uint8_t, 4096> buffer_{};
  size_t next_ = 0;
  size_t filled_ = 0;
  bool failed_ = false;
  int error_ = 0;
};

// A device or pipe written where it is: there is no old content to keep.
class InPlaceOutput : public OutputFile {
 public:
  explicit InPlaceOutput(int fd) : fd_(fd) {}
  ~InPlaceOutput() override {
    if (fd_ >= 0) close(fd_);
  }
  InPlaceOutput(const InPlaceOutput&) = delete;
  InPlaceOutput& operator=(const InPlaceOutput&) = delete;

  FileOutcome WriteByte(uint8_t byte) override {
    return Noted(fd_ >= 0 && WriteOneByte(fd_, byte));
  }
  FileOutcome Write(std::string_view bytes) override {
    return Noted(fd_ >= 0 && WriteBytes(fd_, bytes));
  }
  FileOutcome Close() override {
    if (fd_ < 0) return Noted(false);
    const int rc = close(fd_);
    fd_ = -1;
    return Noted(rc == 0 || errno == EINTR);
  }

 private:
  FileOutcome Noted(bool ok) {
    if (!ok && failure_.empty()) failure_ = std::strerror(errno != 0 ? errno : EIO);
    if (ok) return std::nullopt;
    return FileError{FileError::Code::CannotWrite, "", failure_};
  }

  int fd_;
  std::string failure_;  // the first failure's reason
};

// A temporary file beside the target that replaces it only on a Close after
// which every byte is known to be on the disk; abandoned, it is removed.
class AtomicOutput : public OutputFile {
 public:
  AtomicOutput(int fd, std::string temp, std::string target)
      : fd_(fd), temp_(std::move(temp)), target_(std::move(target)) {}
  ~AtomicOutput() override {
    if (fd_ >= 0) close(fd_);
    if (!temp_.empty()) unlink(temp_.c_str());
  }
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  FileOutcome WriteByte(uint8_t byte) override {
    if (fd_ < 0 || !failure_.empty()) return Failed();
    return Outcome(Noted(WriteOneByte(fd_, byte)));
  }
  FileOutcome Write(std::string_view bytes) override {
    if (fd_ < 0 || !failure_.empty()) return Failed();
    return Outcome(Noted(WriteBytes(fd_, bytes)));
  }

  FileOutcome Close() override {
    if (fd_ < 0) return Failed();
    bool ok = failure_.empty() && Noted(fsync(fd_) == 0);
    ok = Noted(close(fd_) == 0) && ok;
    fd_ = -1;
    ok = ok && Noted(rename(temp_.c_str(), target_.c_str()) == 0);
    if (!ok) {
      unlink(temp_.c_str());
      temp_.clear();
      return Failed();
    }
    temp_.clear();
    return Outcome(Noted(SyncFolder(FolderOf(target_))));
  }

 private:
  bool Noted(bool ok) {
    if (!ok && failure_.empty()) failure_ = std::strerror(errno != 0 ? errno : EIO);
    return ok;
  }
  FileOutcome Failed() const { return FileError{FileError::Code::CannotWrite, "", failure_}; }
  FileOutcome Outcome(bool ok) const { return ok ? std::nullopt : Failed(); }

  int fd_;
  std::string temp_;
  std::string target_;
  std::string failure_;  // the first failure's reason
};

std::unique_ptr<OutputFile> OpenInPlace(const std::string& target) {
  // Non-blocking, so that a pipe with no reader fails instead of hanging. The
  // target's links are already resolved: one put there since is not followed.
  const int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return nullptr;
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::make_unique<InPlaceOutput>(fd);
}

std::unique_ptr<OutputFile> OpenAtomic(const std::string& target, mode_t mode);

// Opens the name a save resolved to; nullptr, errno saying why, when it
// cannot be written.
std::unique_ptr<OutputFile> OpenTarget(const std::string& target) {
  struct stat st;
  if (lstat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return OpenInPlace(target);
    // The replacement keeps the old file's permissions, including its refusal
    // of writes: a read-only file is not replaced behind its owner's back.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return nullptr;
    return OpenAtomic(target, st.st_mode & 07777);
  }
  if (errno != ENOENT) return nullptr;
  return OpenAtomic(target, 0666 & ~CurrentUmask());
}

std::unique_ptr<OutputFile> OpenAtomic(const std::string& target, mode_t mode) {
  std::string temp = FolderOf(target) + "/.qt77-save-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (fchmod(fd, mode) != 0) {
    const int error = errno;
    close(fd);
    unlink(temp.c_str());
    errno = error;
    return nullptr;
  }
  return std::make_unique<AtomicOutput>(fd, std::move(temp), target);
}

}  // namespace

OpenedFile PosixFileStore::OpenRead(const std::string& name) {
  using Cause = FileError::Cause;
  const int fd = open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    const bool missing = error == ENOENT || error == ENOTDIR;
    return CannotRead(name, ErrorText(error), missing ? Cause::Missing : Cause::System);
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return CannotRead(name, S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file",
                      Cause::NotAFile);
  }
  return std::unique_ptr<InputFile>(std::make_unique<PosixInput>(fd));
}

CreatedFile PosixFileStore::OpenWrite(const std::string& name) {
  if (name.empty()) return CannotWrite(name, std::strerror(ENOENT));
  const std::string target = SaveTarget(name);
  if (target.empty())
    return CannotWrite(name, "a symbolic link in a loop, or one this user may not follow");
  std::unique_ptr<OutputFile> file = OpenTarget(target);
  if (file == nullptr) return CannotWrite(name, std::strerror(errno));
  return file;
}

OpenedFile PosixFileStore::OpenStandardInput() {
  const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return CannotRead("-", ErrorText(errno), FileError::Cause::System);
  return std::unique_ptr<InputFile>(std::make_unique<PosixInput>(fd));
}

CreatedFile PosixFileStore::OpenLog(const std::string& name) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return CannotWrite(name, std::strerror(errno));
  return std::unique_ptr<OutputFile>(std::make_unique<InPlaceOutput>(fd));
}

bool PosixFileStore::Exists(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool PosixFileStore::IsFolder(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileStore::SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error))
    return std::filesystem::equivalent(a, b, error);
  return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

FileOutcome PosixFileStore::MakePrivateFolders(const std::string& path) {
  return qt77::MakePrivateFolders(path);
}

std::vector<std::string> PosixFileStore::FilesIn(const std::string& folder) {
  return FilesInFolder(folder);
}

FileOutcome PosixFileStore::Remove(const std::string& name) { return RemoveFile(name); }

namespace {
// The record file opened for appending and locked, still the file under
// its name (not one that another program's rotation renamed away); -1,
// errno saying why, when it cannot be.
int OpenLockedForAppend(const std::string& name) {
  constexpr int kAttempts = 40;  // rotations seen in a row before giving up
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Non-blocking, so that a FIFO with no reader fails instead of hanging.
    const int fd =
        open(name.c_str(),
             O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return -1;
    struct stat open_st {};
    if (fstat(fd, &open_st) != 0 || !S_ISREG(open_st.st_mode)) {
      close(fd);
      errno = EINVAL;  // a record goes only into a regular file
      return -1;
    }
    int locked;
    do {
      locked = flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    struct stat named_st {};
    if (locked == 0 && stat(name.c_str(), &named_st) == 0 && named_st.st_ino == open_st.st_ino &&
        named_st.st_dev == open_st.st_dev)
      return fd;
    const int error = errno;
    close(fd);
    if (locked != 0) {
      errno = error;
      return -1;
    }
  }
  errno = EAGAIN;
  return -1;
}

// Renames a full record file to name.1 when `more` bytes would take it
// past `rotate_at`; true when the open file is the one to write to still.
bool RotateIfFull(int fd, const std::string& name, size_t more, long long rotate_at) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size == 0) return true;
  if (st.st_size + static_cast<long long>(more) <= rotate_at) return true;
  return rename(name.c_str(), (name + ".1").c_str()) != 0;
}
}  // namespace

FileOutcome PosixFileStore::AppendRecord(const std::string& name, std::string_view record,
                                         long long rotate_at) {
  int fd = OpenLockedForAppend(name);
  if (fd >= 0 && !RotateIfFull(fd, name, record.size(), rotate_at)) {
    close(fd);  // its lock goes with it: the new file is locked instead
    fd = OpenLockedForAppend(name);
  }
  if (fd < 0) {
    FileError error = CannotWrite(name, std::strerror(errno));
    if (errno == ENOENT) error.cause = FileError::Cause::Missing;  // its folder is not there
    return error;
  }
  const bool written = WriteBytes(fd, record);
  const int error = errno;
  close(fd);
  if (!written) return CannotWrite(name, std::strerror(error));
  return std::nullopt;
}

}  // namespace qt77
