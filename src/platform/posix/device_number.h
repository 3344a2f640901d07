// The device number behind a character device's name: two names (a link, a
// by-id name) of one serial device give the same number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qt77 {

// The device number (st_rdev) of the character device `path` names, its
// links followed; nullopt for a name that is no character device.
std::optional<uint64_t> CharDeviceNumber(const std::string& path);

}  // namespace qt77
