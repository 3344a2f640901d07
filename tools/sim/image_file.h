// Loading the simulator's image from a 512-byte file and saving it safely.
#pragma once

#include <string>

#include "device.h"

namespace qt77sim {

// False with a message when the file cannot be read or is not 512 bytes.
bool LoadImage(const std::string& path, Image& image, std::string& error);
// Writes a temporary beside the file and renames it over, so a reader never
// sees half an image.
bool SaveImage(const std::string& path, const Image& image, std::string& error);

}  // namespace qt77sim
