// The simulator's image files.
#include "image_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace qt77sim {

bool LoadImage(const std::string& path, Image& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  const std::vector<char> data((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  // Checked before the first byte is copied, so a refused file leaves image as it was.
  if (data.size() != image.size()) {
    error = path + " holds " + std::to_string(data.size()) + " bytes, not 512";
    return false;
  }
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(data[i]);
  return true;
}

bool SaveImage(const std::string& path, const Image& image, std::string& error) {
  std::string temp = path + ".XXXXXX";
  // Sharing the target's directory keeps the rename on one file system. mkstemp puts the real name
  // into temp, which rename and unlink then use.
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = "cannot write beside " + path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file 0600: a saved image gets 0666 less the umask, as
  // any new file does.
  const mode_t mask = umask(0);
  // umask can only be read by setting it, so the old mask goes straight back. A mask of 022 gives
  // the file 0644.
  umask(mask);
  const bool written = fchmod(fd, 0666 & ~mask) == 0 &&
                       write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size());
  // close is tested first so that the descriptor is released even after a failed write. The rename
  // runs only if both went well; otherwise the old file stays.
  if (close(fd) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot save " + path + ": " + std::strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace qt77sim
