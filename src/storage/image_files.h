// The image files of the headless commands: a file to send or compare,
// checked as the menu's R checks it; an image saved as W saves.
#pragma once

#include <optional>
#include <string>

#include "device/engine.h"

namespace qt77 {

// The image of a configuration file of either form (see ReadConfigByName):
// an image file's first 512 bytes, zeros past a short file's end, as R
// reads them, or the image import builds from a JSON file; nullopt with
// `error` set when it cannot be read or is refused. `note`, when given, says
// how an image file that is not 512 bytes long was taken ("panel.cfg: 700
// bytes, first 512 used"), and is empty otherwise.
std::optional<ImageBytes> LoadCheckedImage(const std::string& name, std::string& error,
                                           std::string* note = nullptr);
// Saves the image so that an old file survives any failure.
bool SaveImageFile(const std::string& name, const ImageBytes& image, std::string& error);

}  // namespace qt77
