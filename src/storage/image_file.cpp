// The one reading and the one saving of 512-byte image files.
#include "storage/image_file.h"

namespace qt77 {

namespace {
// The file's whole length after its 512th byte, for a file that goes on;
// 0 when it ends there.
long long LengthBeyondImage(InputFile& input) {
  long long length = kImageSize;
  for (FileResult<std::optional<uint8_t>> byte = input.ReadByte(); byte && *byte;
       byte = input.ReadByte()) {
    if (++length > kLengthCountLimit) return -1;
  }
  return length == kImageSize ? 0 : length;
}
}  // namespace

ImageFileRead ReadImageFile(InputFile& input) {
  ImageFileRead result;
  for (uint8_t& cell : result.image) {
    const FileResult<std::optional<uint8_t>> byte = input.ReadByte();
    if (!byte) {
      result.read = false;
      return result;
    }
    if (!*byte) return result;  // the rest stays zero
    cell = **byte;
    ++result.bytes_read;
  }
  result.length_if_long = LengthBeyondImage(input);
  return result;
}

std::optional<FileError> SaveWholeFile(FileStore& files, const std::string& name,
                                       std::string_view bytes) {
  return SaveFile(files, name, bytes);
}

std::optional<FileError> SaveImageFile(FileStore& files, const std::string& name,
                                       const ImageBytes& image) {
  return SaveWholeFile(files, name, std::string(image.begin(), image.end()));
}

}  // namespace qt77
