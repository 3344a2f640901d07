// libFuzzer target for the image decoder and the encoder of what it decoded:
// any 512 bytes (shorter inputs padded with zeros, longer ones cut) must
// decode and re-encode without touching memory out of bounds, and the
// re-encoded image must hold bytes only.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "model/image.h"

namespace {

void RequireBytes(const qt77::ConfigModel& model) {
  for (int a = 0; a < qt77::kImageSize; ++a) {
    if (model.working[a] < 0 || model.working[a] > 255) {
      std::fprintf(stderr, "re-encoded cell %d holds %d\n", a, model.working[a]);
      std::abort();
    }
  }
}

void ReceiveWorkingImage(qt77::ConfigModel& model) {
  for (int a = 0; a < qt77::kImageSize; ++a) {
    model.received[a] = static_cast<uint8_t>(model.working[a]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qt77::ConfigModel model;
  qt77::ResetImage(model);
  std::copy_n(data, std::min(size, static_cast<size_t>(qt77::kImageSize)), model.received.begin());
  qt77::DecodeImage(model);
  qt77::EncodeImage(model);
  RequireBytes(model);
  // Once more from the image just written, over the tables the first round
  // left behind.
  ReceiveWorkingImage(model);
  qt77::DecodeImage(model);
  qt77::EncodeImage(model);
  RequireBytes(model);
  return 0;
}
