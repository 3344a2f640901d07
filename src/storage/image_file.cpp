// The one reading and the one saving of 512-byte image files.
#include "storage/image_file.h"

namespace qt77 {

namespace {
// The file's whole length after its 512th byte, for a file that goes on;
// 0 when it ends there.
long long LengthBeyondImage(InputFile& input) {
  long long length = kImageSize;
  while (input.ReadByte() >= 0) {
    if (++length > kLengthCountLimit) return -1;
  }
  return length == kImageSize ? 0 : length;
}
}  // namespace

ImageFileRead ReadImageFile(InputFile& input) {
  ImageFileRead result;
  for (uint8_t& cell : result.image) {
    const int byte = input.ReadByte();
    if (byte == InputFile::kError) {
      result.read = false;
      return result;
    }
    if (byte == InputFile::kEnd) return result;  // the rest stays zero
    cell = static_cast<uint8_t>(byte);
    ++result.bytes_read;
  }
  result.length_if_long = LengthBeyondImage(input);
  return result;
}

std::optional<FileError> SaveWholeFile(FileStore& files, const std::string& name,
                                       std::string_view bytes) {
  std::string why;
  if (SaveFile(files, name, bytes, &why)) return std::nullopt;
  return FileError{FileError::Code::CannotWrite, name, why};
}

std::optional<FileError> SaveImageFile(FileStore& files, const std::string& name,
                                       const std::array<uint8_t, kImageSize>& image) {
  return SaveWholeFile(files, name, std::string(image.begin(), image.end()));
}

}  // namespace qt77
