// libFuzzer target for the readable form. The input as an image (padded with
// zeros or cut to 512 bytes): when the decoder accepts it, export and import
// give what loading and saving it gives. The input as JSON text: import
// refuses it with a message, or builds an image the decoder accepts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "model/image.h"
#include "text/config_json.h"

namespace {

using qt77::ImageBytes;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// What R then W writes for `image`; false when R refuses it.
bool LoadAndSave(const ImageBytes& image, ImageBytes& saved) {
  qt77::ConfigModel model;
  qt77::ResetImage(model);
  model.received = image;
  if (!qt77::DecodeImage(model)) return false;
  qt77::EncodeImage(model);
  for (int a = 0; a < qt77::kImageSize; ++a) saved[a] = static_cast<uint8_t>(model.working[a]);
  return true;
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
  Require(back.config.has_value(), "import refused an export");
  Require(qt77::BuildImage(*back.config) == saved, "export and import differ from R then W");
}

void CheckText(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qt77::ImportResult result = qt77::ImportJson(text);
  if (!result.config) {
    Require(!result.error.Message().empty(), "import refused without a message");
    return;
  }
  ImageBytes saved{};
  Require(LoadAndSave(qt77::BuildImage(*result.config), saved), "import built a refused image");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckImage(data, size);
  CheckText(data, size);
  return 0;
}
