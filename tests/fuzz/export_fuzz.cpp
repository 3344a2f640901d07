// libFuzzer target for the readable form of images. The input as an image
// (padded with zeros or cut to 512 bytes): when the decoder accepts it,
// export and import give what loading and saving it gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"
#include "model/image.h"
#include "text/config_json.h"

namespace {

using qt77::ImageBytes;
using qt77::fuzz::LoadAndSave;
using qt77::fuzz::Require;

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
    // back; an export says so only of an image that loading and saving does
    // not keep as it is.
    const std::optional<qt77::ConfigText> resaved = qt77::ReadConfig(saved);
    Require(resaved.has_value() && qt77::ExportJson(*resaved) != qt77::ExportJson(*config),
            "import refused the export of an image that loading and saving keeps");
    return;
  }
  Require(qt77::BuildImage(*back.config) == saved, "export and import differ from R then W");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckImage(data, size);
  return 0;
}
