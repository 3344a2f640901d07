// Creating the program's own folders below the user's home: every missing
// level made private to the user (mode 0700); listing what one holds and
// removing a file from it.
#pragma once

#include <string>
#include <vector>

#include "platform/file_store.h"

namespace qt77 {

// Makes `path` and every missing folder above it with mode 0700; else the
// level that could not be made and why ("Permission denied"). A folder
// that is there already is no error.
FileOutcome MakePrivateFolders(const std::string& path);

// The names of the regular files in `folder`, in no order; empty when it
// cannot be read.
std::vector<std::string> FilesInFolder(const std::string& folder);
// Removes the file `path`; else why not ("Permission denied").
FileOutcome RemoveFile(const std::string& path);

}  // namespace qt77
