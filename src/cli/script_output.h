// What a command says when it stops before its work: a usage error or a file
// it cannot take. One line on stderr for a person and, under --json, one
// JSON object on stdout for a script, so that a script reads every outcome
// from standard output.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "text/show_text.h"

namespace qt77 {

enum class Refusal { Usage, File };

// `j` on one line, ending in a newline; text that is not UTF-8 (a file or
// port name in another encoding) comes out with U+FFFD in its place.
std::string JsonLine(const nlohmann::ordered_json& j);

// The changes as diff --json gives them: [{"place", "from", "to"}, ...].
nlohmann::ordered_json ChangesJson(const std::vector<Change>& changes);

// The stable reason code of a refusal for scripts: "usage" or "file".
const char* RefusalReason(Refusal kind);

// {"command": ..., "status": "usage error" or "file error", "reason": ...,
// "message": ...} on one line, ending in a newline; the command is null when
// none was named.
std::string RefusalJson(std::string_view command, Refusal kind, std::string_view message);

// Who refuses: the subcommand, and whether it was given --json.
struct Refuser {
  std::string_view command;
  bool json = false;
};

// Says "qt77-config: <message>" on stderr and, under --json, the refusal's
// object on stdout; returns the exit code (kExitUsage or kExitFile).
int Refuse(CliStreams& io, const Refuser& who, Refusal kind, std::string_view message);

}  // namespace qt77
