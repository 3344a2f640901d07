// Code page 437 character mapping for the terminal backend.
#pragma once

#include <cstdint>

namespace qt77 {

char32_t Cp437ToUnicode(uint8_t ch);
char Cp437ToAscii(uint8_t ch);

}  // namespace qt77
