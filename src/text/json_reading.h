// Reading a JSON text of unknown origin into a value without trusting it: a
// text over a fixed size is refused by its size alone, and the parse refuses
// nesting deeper than the readable form has, objects with more members than
// it has, and a member given twice, each at the place it occurs, before
// anything walks the value. Every failure, the library's number overflow
// included, comes back as a result; nothing is thrown.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace qt77 {

// The readable form of a configuration is about 10 kB.
inline constexpr size_t kMaxJsonBytes = size_t{1} << 20;
// root > matrix > row > macro > list of steps.
inline constexpr int kMaxJsonDepth = 5;
// The reserved bytes are the largest object: at most one member an address.
inline constexpr size_t kMaxJsonMembers = 512;

// What is wrong with an imported text and where: `matrix["ROW 03"]["COL 01"]`
// and `unknown key "Shiftt"`. The path is empty for the text as a whole.
struct TextError {
  std::string path;
  std::string reason;
  std::string Message() const { return path.empty() ? reason : path + ": " + reason; }
};

struct ParsedJson {
  nlohmann::ordered_json value;  // when error is empty
  std::optional<TextError> error;
};

ParsedJson ParseJsonText(std::string_view text);

// `base.name`, or `base["name"]` for a name that is not a plain word.
std::string MemberPath(const std::string& base, std::string_view name);
std::string IndexPath(const std::string& base, size_t index);
// `text` as a JSON string, any bytes that are not UTF-8 replaced.
std::string QuotedText(std::string_view text);
// The library's message of `e` less its "[json.exception.kind.N] " tag.
std::string JsonReason(const nlohmann::ordered_json::exception& e);

}  // namespace qt77
