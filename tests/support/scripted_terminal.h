// A terminal for tests: keystrokes come from a script, presents are counted,
// beeps are counted, and the session's TextScreen is what the test reads.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal.h"

namespace qt77::test {

// Thrown by ReadKey when the script has no keys left, so a test can run a
// command or the whole menu loop up to the point its script ends.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("key script ended") {}
};

// Key names for scripts.
inline const std::string kUp("\0H", 2), kDown("\0P", 2), kLeft("\0K", 2), kRight("\0M", 2);
inline const std::string kF2("\0<", 2), kDel("\0S", 2), kF1("\0;", 2), kF3("\0=", 2);
inline const std::string kCtrlLKey("\x0c");
inline const std::string kEnterKey("\r"), kEscKey("\x1b"), kBackspaceKey("\b");

class ScriptedTerminal : public Terminal {
 public:
  // Each character of `text` becomes one keystroke.
  void Type(const std::string& text);
  // One keystroke (for instance kUp).
  void Press(const std::string& key) { keys_.push_back(key); }
  size_t KeysLeft() const { return keys_.size(); }

  void Present(const TextScreen&) override { ++presents_; }
  std::string ReadKey(const TextScreen& screen) override;
  std::string PollKey() override;
  void Beep() override { ++beeps_; }
  void Repaint(const TextScreen&) override { ++repaints_; }

  int beeps() const { return beeps_; }
  int presents() const { return presents_; }
  int reads() const { return reads_; }
  int repaints() const { return repaints_; }
  // Keys that PollKey (the keyboard flush) may see before the next ReadKey;
  // by default the flush sees none of the script.
  void QueueTypeAhead(const std::string& key) { type_ahead_.push_back(key); }
  // Called with the screen at every key wait, before the key is taken.
  std::function<void(const TextScreen&)> on_key_wait;

 private:
  std::deque<std::string> keys_;
  std::deque<std::string> type_ahead_;
  int beeps_ = 0;
  int presents_ = 0;
  int reads_ = 0;
  int repaints_ = 0;
};

}  // namespace qt77::test
