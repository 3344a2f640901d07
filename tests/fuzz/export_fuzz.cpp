// libFuzzer target for the readable form of images. The input as an image
// (padded with zeros or cut to 512 bytes): when the decoder accepts it,
// export and import give what loading and saving it gives.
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

bool InputOnMatrixPin(const qt77::ConfigText& config) {
  const auto has = [](const std::vector<int>& pins, int pin) {
    return std::find(pins.begin(), pins.end(), pin) != pins.end();
  };
  return std::any_of(config.inputs.begin(), config.inputs.end(), [&](int pin) {
    return qt77::PinNumber(pin) >= 0 && (has(config.rows, pin) || has(config.columns, pin));
  });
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
    // Import refuses a text with an input on a matrix pin, and one that the
    // image written from it would not say back; an export says the second
    // only of an image that loading and saving does not keep as it is.
    const std::optional<qt77::ConfigText> resaved = qt77::ReadConfig(saved);
    Require(InputOnMatrixPin(*config) ||
                (resaved.has_value() && qt77::ExportJson(*resaved) != qt77::ExportJson(*config)),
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
