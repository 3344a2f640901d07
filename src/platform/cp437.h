// Code page 437 character mapping: the terminal backend's glyphs, and the
// file names typed on the screen in the locale's own encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qt77 {

char32_t Cp437ToUnicode(uint8_t ch);
char Cp437ToAscii(uint8_t ch);
// `text`, code page 437 bytes as typed on the screen, in the encoding of the
// current locale (LC_CTYPE): "caf\x82" is "caf\xc3\xa9" under UTF-8. ASCII
// stays as it is. Empty when the locale has no form for one of its
// characters (an accented letter under the C locale).
std::optional<std::string> Cp437ToLocale(std::string_view text);
// The other way: `text` in the current locale's encoding as code page 437
// bytes, for the screen. ASCII stays as it is; a character with no code page
// form, or a byte that is no character of the locale, becomes '?'.
std::string LocaleToCp437(std::string_view text);

}  // namespace qt77
