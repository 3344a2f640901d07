// The main menu's undo and redo: every command's change to the working
// configuration, kept as the configuration before and after it, with a few
// words that name it ("C, 4x4 → 5x3").
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "model/model.h"

namespace qt77 {

// How many changes undo reaches back; older ones are forgotten.
inline constexpr size_t kUndoSteps = 100;

// True when the two hold the same configuration: pins, counts, options, key
// codes and macros (the received image is no part of it).
bool SameConfiguration(const ConfigModel& a, const ConfigModel& b);

// The few words that name a menu command's change (`letter` is the
// command's, or 0 for the opening of a file named `detail`): the layout for C
// when it changed, else what the command edits.
std::string ChangeWords(char letter, const ConfigModel& before, const ConfigModel& after,
                        const std::string& detail = "");

class History {
 public:
  // A change made: it becomes the next to undo; what was undone before it
  // can no longer be redone.
  void Record(std::string words, const ConfigModel& before, const ConfigModel& after);
  // Puts the model back as it was before the last change; returns that
  // change's words, or nothing when there is nothing to undo.
  std::optional<std::string> Undo(ConfigModel& model);
  // Makes the last undone change again; nothing when there is none.
  std::optional<std::string> Redo(ConfigModel& model);

 private:
  struct Change {
    std::string words;
    ConfigModel before, after;
  };
  // The last change of `from` goes to `to`, the model becomes its `side`.
  static std::optional<std::string> Move(std::deque<Change>& from, std::deque<Change>& to,
                                         ConfigModel& model, ConfigModel Change::*side);
  std::deque<Change> done_;
  std::deque<Change> undone_;
};

}  // namespace qt77
