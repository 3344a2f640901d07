// Reading an image file: the first 512 bytes, zeros past a short file's end,
// the whole length of a longer one, and read failures before and after the
// 512th byte; saving one so that a failed save keeps the old file.
#include "storage/image_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_files.h"
#include "support/sheet_models.h"

namespace qt77 {
namespace {

// Checks reading and saving of the fixed 512-byte image through a store in memory that can be told
// to fail. Each read case builds a file of a given length, may set a read error at one offset, and
// compares what ReadImageFile reports with the bytes it kept. The save test sets one failure after
// another and looks at the file afterwards.
struct ReadCase {
  const char* what;
  size_t size;        // the file's length, its bytes counting 1, 2, 3...
  int read_error_at;  // -1: no failure
  bool read;
  int bytes_read;
  long long length_if_long;
};

std::string CountingBytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t n = 0; n < size; ++n) bytes[n] = static_cast<char>((n + 1) % 256);
  return bytes;
}

TEST(ImageFile, ReadsTheFirst512BytesAndNotesWhatElseItFound) {
  // A read error fails the read only inside the image: at byte 10 it leaves 10 bytes, while at
  // byte 520 the image is whole and the length is what was counted so far. One byte past 1 MiB the
  // length is given as -1, which is not zero and so still too long.
  const ReadCase cases[] = {
      {"empty", 0, -1, true, 0, 0},
      {"short", 3, -1, true, 3, 0},
      {"exact", 512, -1, true, 512, 0},
      {"one byte long", 513, -1, true, 512, 513},
      {"long", 2000, -1, true, 512, 2000},
      {"past the counting limit", (1 << 20) + 1, -1, true, 512, -1},
      {"read error in the image", 512, 10, false, 10, 0},
      {"read error past the image", 600, 520, true, 512, 520},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::MemoryFileStore store;
    store.files["f.cfg"] = CountingBytes(c.size);
    store.read_error_at = c.read_error_at;
    const ImageFileRead found = ReadImageFile(**store.OpenRead("f.cfg"));
    EXPECT_EQ(found.read, c.read);
    EXPECT_EQ(found.bytes_read, c.bytes_read);
    EXPECT_EQ(found.length_if_long, c.length_if_long);
    EXPECT_EQ(found.TooLong(), c.length_if_long != 0);
    EXPECT_EQ(found.Short(), c.read && c.size < kImageSize);
    if (!c.read) continue;
    const std::string kept = CountingBytes(std::min<size_t>(c.size, kImageSize));
    EXPECT_EQ(std::string(found.image.begin(), found.image.begin() + kept.size()), kept);
    for (size_t n = kept.size(); n < kImageSize; ++n) EXPECT_EQ(found.image[n], 0) << n;
  }
}

TEST(ImageFile, SavesTheImageOrKeepsTheOldFile) {
  ImageBytes image{};
  image[0] = 7;
  image[kImageSize - 1] = 9;
  test::MemoryFileStore store;
  store.files["f.cfg"] = "old";
  ASSERT_EQ(SaveImageFile(store, "f.cfg", image), std::nullopt);
  EXPECT_EQ(store.files["f.cfg"], test::FileBytes(image));

  store.files["f.cfg"] = "old";
  store.write_limit = 100;
  const std::optional<FileError> full = SaveImageFile(store, "f.cfg", image);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->code, FileError::Code::CannotWrite);
  EXPECT_EQ(full->Message(), "cannot write f.cfg: No space left on device");
  // Lifts the full-disk limit so that the next save meets only the failing close, after its bytes
  // were accepted.
  store.write_limit = -1;
  store.close_fails = true;
  EXPECT_TRUE(SaveImageFile(store, "f.cfg", image));
  EXPECT_TRUE(SaveImageFile(store, "", image));
  EXPECT_EQ(store.files["f.cfg"], "old");
}

}  // namespace
}  // namespace qt77
