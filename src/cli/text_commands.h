// The headless subcommands over the readable form: show, export, import and
// diff. Each takes a configuration in either form, the JSON text (a name
// ending in .json) or the 512-byte image.
#pragma once

#include <optional>
#include <string>

#include "cli/command.h"
#include "platform/file_store.h"
#include "text/config_text.h"

namespace qt77 {

// The configuration in a file of either form, or why there is none.
struct LoadedConfig {
  std::optional<ConfigText> config;
  std::string error;  // "panel.json: layout.rows[2]: ..." when config is empty
};

LoadedConfig LoadConfig(FileStore& files, const std::string& name);

// Registers show, export, import and diff; the one named stores its action.
void AddTextCommands(CLI::App& app, CliAction& chosen);

}  // namespace qt77
