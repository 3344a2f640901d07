// The group that owns a file, for telling a user which group opens a device
// file that was refused to them ("dialout").
#pragma once

#include <string>

namespace qt77 {

// The name of the group owning `path` (its number when the group has no
// name); empty when the file cannot be looked at.
std::string FileGroup(const std::string& path);

}  // namespace qt77
