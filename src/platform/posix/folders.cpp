// Private folders made one level at a time, as mkdir -p -m 0700 does.
#include "platform/posix/folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qt77 {

namespace {
FileError CannotWrite(const std::string& path, int error) {
  return {FileError::Code::CannotWrite, path, std::strerror(error)};
}

// One level; an existing folder is fine, anything else in its place is not.
FileOutcome MakeOne(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return std::nullopt;
  const int error = errno;
  struct stat st {};
  if (error == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return std::nullopt;
  return CannotWrite(path, error == EEXIST ? ENOTDIR : error);
}
}  // namespace

FileOutcome MakePrivateFolders(const std::string& path) {
  if (path.empty()) return FileError{FileError::Code::CannotWrite, "", "no folder named"};
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (FileOutcome failed = MakeOne(path.substr(0, slash))) return failed;
  }
  return MakeOne(path);
}

std::vector<std::string> FilesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // The entry's type is known from the folder on most file systems: a
    // stat of each file only where it is not.
    if (entry->d_type == DT_REG) names.push_back(name);
    if (entry->d_type != DT_UNKNOWN) continue;
    struct stat st {};
    if (lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      names.push_back(name);
  }
  closedir(dir);
  return names;
}

FileOutcome RemoveFile(const std::string& path) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return std::nullopt;
  return CannotWrite(path, errno);
}

}  // namespace qt77
