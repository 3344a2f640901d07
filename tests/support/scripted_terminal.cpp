/*
 * Plays queued keys back one per ReadKey, which presents the screen and runs the hook first, then
 * throws ScriptEnded if none is left; PollKey draws on a separate queue.
 */
#include "support/scripted_terminal.h"

namespace qt77::test {

void ScriptedTerminal::Type(const std::string& text) {
  for (char c : text) keys_.emplace_back(1, c);
}

std::string ScriptedTerminal::ReadKey(const TextScreen& screen) {
  Present(screen);
  if (on_key_wait) on_key_wait(screen);
  if (keys_.empty()) throw ScriptEnded();
  ++reads_;
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

std::string ScriptedTerminal::PollKey() {
  if (type_ahead_.empty()) return {};
  std::string key = type_ahead_.front();
  type_ahead_.pop_front();
  return key;
}

}  // namespace qt77::test
