// Creating the program's own folders below the user's home: every missing
// level made private to the user (mode 0700).
#pragma once

#include <string>

namespace qt77 {

// Makes `path` and every missing folder above it with mode 0700. Returns the
// error text ("PATH: Permission denied"), empty on success or when the
// folder is there already.
std::string MakePrivateFolders(const std::string& path);

}  // namespace qt77
