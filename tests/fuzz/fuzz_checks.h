// What the fuzz targets of the readable form check an image by.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "model/image.h"
#include "text/config_text.h"

namespace qt77::fuzz {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// What R then W writes for `image`; false when R refuses it.
inline bool LoadAndSave(const ImageBytes& image, ImageBytes& saved) {
  ConfigModel model;
  ResetImage(model);
  model.received = image;
  if (!DecodeImage(model)) return false;
  EncodeImage(model);
  for (int a = 0; a < kImageSize; ++a) saved[a] = static_cast<uint8_t>(model.working[a]);
  return true;
}

}  // namespace qt77::fuzz
