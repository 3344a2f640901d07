// Looking up a file's group in the group database.
#include "platform/posix/file_group.h"

#include <grp.h>
#include <sys/stat.h>

#include <vector>

namespace qt77 {

std::string FileGroup(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return "";
  struct group entry {};
  struct group* found = nullptr;
  std::vector<char> buffer(16384);
  if (getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr) {
    return found->gr_name;
  }
  return std::to_string(st.st_gid);
}

}  // namespace qt77
