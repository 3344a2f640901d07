// Placeholder until the file backend lands: no file opens.
#include "platform/posix_files.h"

namespace qt77 {

std::unique_ptr<InputFile> PosixFileStore::OpenRead(const std::string&) { return nullptr; }
std::unique_ptr<OutputFile> PosixFileStore::OpenWrite(const std::string&) { return nullptr; }

}  // namespace qt77
