// The bounded parse: a SAX handler of the JSON library that builds the value
// itself, so that it can refuse depth, size and a member given twice at the
// place they occur, and turn every parse failure into a result.
#include "text/json_reading.h"

#include <algorithm>
#include <vector>

#include "text/printable.h"

namespace qt77 {

namespace {
using Json = nlohmann::ordered_json;

// "line 3, column 14" of the byte offset `position` in `text`.
std::string PlaceOf(std::string_view text, size_t position) {
  const std::string_view before = text.substr(0, std::min(position, text.size()));
  const size_t line_start = before.rfind('\n');
  const size_t column =
      line_start == std::string_view::npos ? before.size() : before.size() - line_start - 1;
  const auto lines = std::count(before.begin(), before.end(), '\n');
  return "line " + std::to_string(lines + 1) + ", column " + std::to_string(column);
}

class BoundedBuilder {
 public:
  explicit BoundedBuilder(std::string_view text) : text_(text) {}

  bool null() { return Add(nullptr); }
  bool boolean(bool value) { return Add(value); }
  bool number_integer(Json::number_integer_t value) { return Add(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Add(value); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return Add(value); }
  bool string(Json::string_t& value) { return Add(std::move(value)); }
  bool binary(Json::binary_t& value) { return Add(Json::binary(std::move(value))); }
  bool start_object(size_t) { return Open(Json::object()); }
  bool start_array(size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& name) {
    Frame& top = frames_.back();
    top.key = std::move(name);
    if (top.value->contains(top.key)) return Fail(Path(), "given twice");
    return true;
  }

  bool parse_error(size_t position, const std::string&, const nlohmann::detail::exception& e) {
    // A syntax error's message names its place; other failures (a number
    // too large for a double) are placed here.
    if (dynamic_cast<const Json::parse_error*>(&e) != nullptr)
      return Fail("", "not JSON: " + JsonReason(e));
    return Fail(Path(), "not JSON: " + JsonReason(e) + " at " + PlaceOf(text_, position));
  }

  ParsedJson Result() && { return {std::move(root_), std::move(error_)}; }

 private:
  struct Frame {
    Json* value;
    std::string key;  // of the member being read, in an object
  };

  bool Fail(std::string path, std::string reason) {
    if (!error_) error_ = TextError{std::move(path), std::move(reason)};
    return false;
  }

  // The path of the value being read now: the last member or item of every
  // open container, the next one of the innermost.
  std::string Path() const {
    std::string path;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& frame = frames_[i];
      if (frame.value->is_object()) {
        path = MemberPath(path, frame.key);
        continue;
      }
      const size_t next = frame.value->size();
      path = IndexPath(path, i + 1 == frames_.size() ? next : next - 1);
    }
    return path;
  }

  // Where the next value goes; nullptr when its container is full.
  Json* Slot() {
    if (frames_.empty()) return &root_;
    Frame& top = frames_.back();
    if (top.value->size() >= kMaxJsonMembers) {
      Fail(Path(), "more than " + std::to_string(kMaxJsonMembers) + " members or items");
      return nullptr;
    }
    if (top.value->is_object()) {
      // key() has found no member of this name: append without a search.
      Json::object_t& members = top.value->get_ref<Json::object_t&>();
      members.emplace_back(top.key, nullptr);
      return &members.back().second;
    }
    top.value->push_back(nullptr);
    return &top.value->back();
  }

  bool Add(Json value) {
    Json* slot = Slot();
    if (slot == nullptr) return false;
    *slot = std::move(value);
    return true;
  }

  bool Open(Json container) {
    if (frames_.size() >= static_cast<size_t>(kMaxJsonDepth))
      return Fail(Path(), "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    Json* slot = Slot();
    if (slot == nullptr) return false;
    *slot = std::move(container);
    frames_.push_back({slot, {}});
    return true;
  }

  bool Close() {
    frames_.pop_back();
    return true;
  }

  std::string_view text_;
  Json root_;
  std::vector<Frame> frames_;
  std::optional<TextError> error_;
};
}  // namespace

ParsedJson ParseJsonText(std::string_view text) {
  if (text.size() > kMaxJsonBytes)
    return {{}, TextError{"", "larger than 1 MiB (a configuration's text is about 10 kB)"}};
  BoundedBuilder builder(text);
  try {
    Json::sax_parse(text, &builder);
  } catch (const Json::exception& e) {
    return {{}, TextError{"", "not JSON: " + JsonReason(e)}};
  }
  return std::move(builder).Result();
}

std::string MemberPath(const std::string& base, std::string_view name) {
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || ch == '_';
  });
  if (!plain) return base + "[" + QuotedText(name) + "]";
  return base.empty() ? std::string(name) : base + "." + std::string(name);
}

std::string IndexPath(const std::string& base, size_t index) {
  return base + "[" + std::to_string(index) + "]";
}

std::string JsonReason(const Json::exception& e) {
  // The message quotes the text it stopped at, which may be long: a
  // message stays one short line.
  constexpr size_t kLongest = 200;
  const std::string_view what = e.what();
  const size_t tag_end = what.find("] ");
  const std::string_view reason = tag_end == std::string::npos ? what : what.substr(tag_end + 2);
  if (reason.size() <= kLongest) return EscapedText(reason);
  return EscapedText(reason.substr(0, kLongest)) + "...";
}

std::string QuotedText(std::string_view text) {
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace qt77
