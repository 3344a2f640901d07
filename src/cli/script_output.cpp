// The refusals of the headless commands, for a person and for a script.
#include "cli/script_output.h"

#include <ostream>

#include "device/failure.h"
#include "text/printable.h"

namespace qt77 {

std::string JsonLine(const nlohmann::ordered_json& j) {
  // An indent of -1 keeps the whole object on one line. The replace handler matters for names that
  // are not UTF-8: with the library's default handler, dump would throw on them.
  return JsonControlsEscaped(
             j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)) +
         "\n";
}

nlohmann::ordered_json ChangesJson(const std::vector<Change>& changes) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Change& c : changes)
    list.push_back({{"place", c.place}, {"from", c.from}, {"to", c.to}});
  return list;
}

const char* RefusalReason(Refusal kind) {
  return ReasonCode(kind == Refusal::Usage ? Reason::Usage : Reason::File);
}

std::string RefusalJson(std::string_view command, Refusal kind, std::string_view message) {
  nlohmann::ordered_json j;
  // A default-built JSON value is null, which tells a script that no command was named; an empty
  // string would look like a name.
  j["command"] = command.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(command);
  j["status"] = kind == Refusal::Usage ? "usage error" : "file error";
  j["reason"] = RefusalReason(kind);
  j["message"] = message;
  return JsonLine(j);
}

// The message is escaped for the terminal only. The JSON object takes it as given, since JsonLine
// does the escaping there. Callers can return the result directly as their exit code.
int Refuse(CliStreams& io, const Refuser& who, Refusal kind, std::string_view message) {
  io.err << "qt77-config: " << EscapedText(message) << "\n";
  if (who.json) io.out << RefusalJson(who.command, kind, message);
  return kind == Refusal::Usage ? kExitUsage : kExitFile;
}

}  // namespace qt77
