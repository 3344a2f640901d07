// A configuration file of either form, read by name: a name ending in .json
// holds the readable form, imported as `import` imports it; any other name
// holds the 512-byte image, read as R reads it; "-" is standard input. Every command that takes a
// configuration file reads it here, so that each makes the same checks and
// says the same things about a file it cannot take.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_store.h"
#include "text/config_text.h"

namespace qt77 {

struct ConfigFile {
  // Set when the file reads as a configuration; otherwise `error` says why.
  std::optional<ConfigText> config;
  // The 512 bytes a download sends and a verify compares: an image file's
  // own, or the image that import builds from a JSON file.
  ImageBytes image{};
  // Why the file is no configuration: it cannot be read ("cannot read
  // panel.cfg: no such file or directory"), or its content is refused
  // ("panel.json: layout.rows[2]: ...", "panel.cfg: not a configuration
  // image (...)").
  std::optional<FileError> error;
  // How an image file that is not 512 bytes long was taken ("panel.cfg: 700
  // bytes, first 512 used"); empty otherwise.
  std::string note;
  // What a JSON file holds that the device cannot carry out as it reads
  // ("panel.json: layout.inputs[0]: pin C is also the matrix's ROW 00: ...").
  std::vector<std::string> warnings;
};

// "-" names standard input, which holds either form, told apart by its
// content: the readable form begins with "{".
ConfigFile ReadConfigByName(FileStore& files, const std::string& name);
bool NamesStandardInput(const std::string& name);
// How standard input is named in messages ("standard input: 700 bytes,
// first 512 used").
inline constexpr std::string_view kStandardInputName = "standard input";

}  // namespace qt77
