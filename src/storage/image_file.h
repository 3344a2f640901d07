// Reading and saving a 512-byte configuration image file over the file
// store, free of any screen: the menu's R, the images the program keeps and
// the headless commands all read and save image files this one way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/model.h"
#include "platform/file_error.h"
#include "platform/file_store.h"

namespace qt77 {

// What reading an image file found. `image` holds the file's first 512
// bytes, zeros past a short file's end.
struct ImageFileRead {
  ImageBytes image{};
  // False when a byte of the first 512 could not be read; `image` is then
  // not to be used.
  bool read = true;
  // How many bytes were read before the file ended or the read failed,
  // counting no further than 512.
  int bytes_read = 0;
  // The file's whole length when it goes on past 512 bytes (-1 when it is
  // longer than the counting limit); 0 when it ends at or before 512.
  long long length_if_long = 0;

  bool TooLong() const { return length_if_long != 0; }
  bool Short() const { return read && bytes_read < kImageSize; }
};

// How far the length of a file that is too long is counted.
inline constexpr long long kLengthCountLimit = 1 << 20;

// Reads the image from `input`; past the 512th byte it only counts the
// length (a read failure there ends the count).
ImageFileRead ReadImageFile(InputFile& input);

// Saves `bytes` as the file `name` through the store's atomic save: the old
// file survives any failure. The error, with the store's reason ("No space
// left on device"), when it could not be created or written; nothing on
// success.
std::optional<FileError> SaveWholeFile(FileStore& files, const std::string& name,
                                       std::string_view bytes);
// SaveWholeFile of the image's 512 bytes.
std::optional<FileError> SaveImageFile(FileStore& files, const std::string& name,
                                       const ImageBytes& image);

}  // namespace qt77
