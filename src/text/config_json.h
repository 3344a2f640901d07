// The readable form as JSON: pretty-printed, its members in a fixed order,
// under a "format": "qt77-config", "version": 1 header. Import checks every
// member and names the first one that is wrong by its JSON path.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/config_text.h"
#include "text/json_reading.h"

namespace qt77 {

inline constexpr std::string_view kFormatName = "qt77-config";
inline constexpr int kFormatVersion = 1;

struct ImportResult {
  std::optional<ConfigText> config;  // set when the text was accepted
  TextError error;                   // otherwise
  // What an accepted text holds that the device cannot carry out as it
  // reads: a discrete input on the pin of a matrix row or column.
  std::vector<TextError> warnings;
};

// A file name that ends in ".json" holds the JSON form; any other, the
// 512-byte image.
bool IsJsonName(std::string_view name);

nlohmann::ordered_json ConfigJson(const ConfigText& config);
// ConfigJson indented by two, ending in a newline.
std::string ExportJson(const ConfigText& config);
// The configuration of a JSON text; a layout it accepts is one the decoder
// accepts.
ImportResult ImportJson(std::string_view text);

}  // namespace qt77
