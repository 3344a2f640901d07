// libFuzzer target for the readable form of images. The input as an image
// (padded with zeros or cut to 512 bytes): when the decoder accepts it,
// export and import give what loading and saving it gives, and the image so
// written comes back byte for byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_checks.h"
#include "model/image.h"
#include "model/model.h"
#include "text/config_json.h"

namespace {

using qt77::ImageBytes;
using qt77::fuzz::LoadAndSave;
using qt77::fuzz::Require;

// How many key positions read each code area cell of `image` (PC keycode
// mode; none in RS-232 mode, which has no macros).
std::vector<int> Readers(const ImageBytes& image) {
  std::vector<int> readers(qt77::kCodeAreaEnd + 1, 0);
  qt77::ConfigModel m;
  qt77::ResetImage(m);
  m.received = image;
  if (!qt77::DecodeImage(m) || qt77::UsesRs232Codes(m)) return readers;
  const auto note = [&readers](int cell) {
    if (cell <= qt77::kCodeAreaEnd) ++readers[static_cast<size_t>(cell)];
  };
  for (int r = 0; r < m.RowCount(); ++r) {
    for (int c = 0; c < m.ColumnCount(); ++c) note(qt77::CrossingCell(m, r, c));
  }
  for (int k = 0; k < qt77::DiscreteInputCount(m); ++k) note(qt77::InputCell(m, k));
  return readers;
}

// A macro cell that several positions read, whose macro loading gives the
// lowest of them and saving takes from the last; the readable form gives it
// to all of them.
bool SharedMacroCell(const ImageBytes& image) {
  const std::vector<int> readers = Readers(image);
  for (int a = 0; a <= qt77::kCodeAreaEnd; ++a) {
    if (readers[static_cast<size_t>(a)] > 1 && qt77::IsMacroMarker(image[a])) return true;
  }
  return false;
}

// A macro cell that no position reads (left by a save with a larger
// layout): saving packs a block for it again from whichever position its
// value names, where the readable form keeps its block as it stands.
bool UnreadMacroCell(const ImageBytes& image) {
  const std::vector<int> readers = Readers(image);
  for (int a = 0; a <= qt77::kCodeAreaEnd; ++a) {
    if (readers[static_cast<size_t>(a)] == 0 && qt77::IsMacroMarker(image[a])) return true;
  }
  return false;
}

// More macro cells that no position reads than positions the layout leaves
// unused: the readable form keeps each one's block in an unused position,
// and those past the last are packed again as saving packs them.
bool MoreUnreadMacroCellsThanSpares(const ImageBytes& image) {
  qt77::ConfigModel m;
  qt77::ResetImage(m);
  m.received = image;
  if (!qt77::DecodeImage(m)) return false;
  const int positions = m.RowCount() * m.ColumnCount() + qt77::DiscreteInputCount(m);
  const std::vector<int> readers = Readers(image);
  int unread = 0;
  for (int a = 0; a <= qt77::kCodeAreaEnd; ++a)
    unread += readers[static_cast<size_t>(a)] == 0 && qt77::IsMacroMarker(image[a]) ? 1 : 0;
  return unread > qt77::kMaxPositions - positions;
}

void CheckImage(const uint8_t* data, size_t size) {
  ImageBytes image{};
  std::copy_n(data, std::min(size, image.size()), image.begin());
  ImageBytes saved{};
  const bool accepted = LoadAndSave(image, saved);
  const std::optional<qt77::ConfigText> config = qt77::ReadConfig(image);
  Require(accepted == config.has_value(), "the readable form and R disagree on accepting");
  if (!accepted) return;
  const qt77::ImportResult back = qt77::ImportJson(qt77::ExportJson(*config));
  if (!back.config) {
    // Import refuses a text that the image written from it would not say
    // back; an export says that only of an image that loading and saving
    // does not keep as it is.
    const std::optional<qt77::ConfigText> resaved = qt77::ReadConfig(saved);
    Require(resaved.has_value() && qt77::ExportJson(*resaved) != qt77::ExportJson(*config),
            "import refused the export of an image that loading and saving keeps");
    return;
  }
  const ImageBytes written = qt77::BuildImage(*back.config);
  Require(written == saved || SharedMacroCell(image) || UnreadMacroCell(image),
          "export and import differ from R then W");
  if (MoreUnreadMacroCellsThanSpares(written)) return;
  // What import wrote is an image the program saves: it comes back as it is.
  const qt77::ImportResult again = qt77::ImportJson(qt77::ExportJson(*qt77::ReadConfig(written)));
  Require(again.config.has_value(), "import refused the export of a saved image");
  Require(qt77::BuildImage(*again.config) == written, "a saved image does not come back as it is");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckImage(data, size);
  return 0;
}
