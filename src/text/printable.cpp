// UTF-8 checking and the two safe forms of a name.
#include "text/printable.h"

#include <algorithm>
#include <cstdint>

namespace qt77 {

namespace {
bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The sequence length a lead byte announces and the smallest code point of
// that length (anything below is an overlong form); 0 for no lead byte.
int LeadLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only start overlong forms of code points below 0x80,
  // and F5 upward because those would lie past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::string HexByte(uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  return {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
}

// The escaped form of a control character below 0x80.
std::string ControlEscape(uint8_t byte) {
  if (byte == '\n') return "\\n";
  if (byte == '\r') return "\\r";
  if (byte == '\t') return "\\t";
  return HexByte(byte);
}
}  // namespace

size_t Utf8SequenceAt(std::string_view text, size_t at) {
  // `at` must be below text.size(): the lead byte is read without a check.
  const uint8_t lead = static_cast<uint8_t>(text[at]);
  const int length = LeadLength(lead);
  // A sequence that would run past the end is refused here, which keeps the loop below inside the
  // text.
  if (length == 0 || at + length > text.size()) return 0;
  // The shift leaves the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
  char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (int i = 1; i < length; ++i) {
    const uint8_t next = static_cast<uint8_t>(text[at + i]);
    if (!IsContinuation(next)) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by the length. E0 80 80 passes the continuation test but gives code 0, below 0x800,
  // and is refused; F4 90 80 80 gives 0x110000 and fails the upper bound.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return static_cast<size_t>(length);
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceAt(text, i);
    out += length == 0 ? std::string_view("\xEF\xBF\xBD") : text.substr(i, length);
    // After a bad byte the scan moves on by one byte, so a cut-short E2 82 becomes two U+FFFD and
    // a valid character right after it is kept.
    i += length == 0 ? 1 : length;
  }
  return out;
}

std::string EscapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {  // the common case: printable ASCII
      out.push_back(static_cast<char>(byte));
      ++i;
      continue;
    }
    const size_t length = byte < 0x80 ? 1 : Utf8SequenceAt(text, i);
    // U+0080 to U+009F are control characters as well.
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<uint8_t>(text[i + 1]) < 0xA0;
    if (byte < 0x80) {
      out += ControlEscape(byte);
    } else if (length == 0 || c1) {
      // A C1 control writes both its bytes, U+0085 as \xc2\x85; an invalid byte has length 0 and
      // writes itself alone.
      for (size_t k = 0; k < std::max<size_t>(length, 1); ++k)
        out += HexByte(static_cast<uint8_t>(text[i + k]));
    } else {
      out += text.substr(i, length);
    }
    i += std::max<size_t>(length, 1);
  }
  return out;
}

std::string JsonControlsEscaped(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  constexpr char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < json.size(); ++i) {
    const auto byte = static_cast<uint8_t>(json[i]);
    const bool c1 = byte == 0xC2 && i + 1 < json.size() &&
                    static_cast<uint8_t>(json[i + 1]) >= 0x80 &&
                    static_cast<uint8_t>(json[i + 1]) < 0xA0;
    if (byte != 0x7F && !c1) {
      out.push_back(json[i]);
      continue;
    }
    const uint8_t code = c1 ? static_cast<uint8_t>(json[++i]) : byte;
    out += "\\u00";
    out.push_back(kDigits[code >> 4]);
    out.push_back(kDigits[code & 15]);
  }
  return out;
}

}  // namespace qt77
