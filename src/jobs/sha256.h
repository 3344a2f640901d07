// SHA-256 (FIPS 180-4) of a few bytes, for the record of each transfer: the
// image written or read, named by its digest.
#pragma once

#include <string>
#include <string_view>

namespace qt77 {

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace qt77
