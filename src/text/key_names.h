// One-word names of the PC keys, made from the two label lines that the key
// picker shows ("A", "LSHIFT", "NUM 7", "BACKSPACE", "UP"), for the readable
// form of a configuration.
#pragma once

#include <string>
#include <string_view>

namespace qt77 {

// The name of a key number; empty for a number that names no key.
std::string KeyName(int key_number);
// The key number of a name (letters in either case); -1 for no key.
int KeyNumberOfName(std::string_view name);

}  // namespace qt77
