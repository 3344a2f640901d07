// libFuzzer target for the readable form's import: any text, of any shape,
// is refused with a message, or builds an image the decoder accepts. Nothing
// it holds throws, recurses without bound or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_checks.h"
#include "model/image.h"
#include "text/config_json.h"

namespace {

using qt77::ImageBytes;
using qt77::fuzz::LoadAndSave;
using qt77::fuzz::Require;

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
  CheckText(data, size);
  return 0;
}
