// Names and messages from outside (file and device names, the JSON
// library's messages) made safe for where they go: JSON and SVG need valid
// UTF-8, and a terminal must never receive a control character it would act
// on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qt77 {

// The length of the valid UTF-8 sequence at `at` (1 to 4), or 0 where the
// byte there starts none (a stray continuation, an overlong form, a
// surrogate, a code point past U+10FFFF, a sequence cut short).
size_t Utf8SequenceAt(std::string_view text, size_t at);
// `text` with every byte that starts no UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
// `text` for a message on a terminal: valid UTF-8 characters as they are,
// control characters as \n, \r, \t or \xNN, and bytes that are not UTF-8 as
// \xNN; a backslash stays as it is.
std::string EscapedText(std::string_view text);
// A JSON text as the JSON library writes it (C0 controls escaped already)
// with the controls it leaves as they are, DEL and U+0080 to U+009F, written
// as \u007f-style escapes: they only ever stand inside strings, and a
// terminal would act on them.
std::string JsonControlsEscaped(std::string_view json);

}  // namespace qt77
