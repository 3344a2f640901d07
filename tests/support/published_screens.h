// The keyboard picture and the new-macro screen exactly as the program must
// draw them, and the UTF-8 decoding that compares them with a screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qt77::test {

// The keyboard picture, rows 1 to 13 from column 1, as UTF-8 (row 1 first).
std::vector<std::string> PublishedKeyboardPicture();

// The new macro of position index 0 as UTF-8: rows 14 to 24 from column 7,
// then row 25 from column 1.
std::vector<std::string> PublishedNewMacro();

// The code points of UTF-8 `utf8`.
std::u32string Utf8ToCodepoints(std::string_view utf8);

// UTF-8 `utf8` as the code page 437 bytes a TextScreen holds; throws
// std::out_of_range for a character code page 437 does not have.
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace qt77::test
