// Undo and redo over whole configurations.
#include "tui/history.h"

#include <utility>

namespace qt77 {

namespace {
// "4x4": rows by columns.
std::string Layout(const ConfigModel& model) {
  return std::to_string(model.RowCount()) + "x" + std::to_string(model.ColumnCount());
}

bool SameLayout(const ConfigModel& a, const ConfigModel& b) {
  return a.RowCount() == b.RowCount() && a.ColumnCount() == b.ColumnCount();
}
}  // namespace

bool SameConfiguration(const ConfigModel& a, const ConfigModel& b) {
  return a.working == b.working && a.codes == b.codes && a.macros == b.macros;
}

std::string ChangeWords(char letter, const ConfigModel& before, const ConfigModel& after,
                        const std::string& detail) {
  // Code page 437's right arrow.
  if (letter == 'C' && !SameLayout(before, after))
    return "C, " + Layout(before) + " \x1a " + Layout(after);
  switch (letter) {
    case 'C':
      return "C, pins";
    case 'M':
      return "M, matrix keys";
    case 'I':
      return "I, input keys";
    case 'O':
      return "O, options";
    case 'R':
      return "R, file read";
    case 'U':
      return "U, upload";
    default:
      return "opening " + detail;
  }
}

void History::Record(std::string words, const ConfigModel& before, const ConfigModel& after) {
  done_.push_back({std::move(words), before, after});
  if (done_.size() > kUndoSteps) done_.pop_front();
  undone_.clear();
}

std::optional<std::string> History::Undo(ConfigModel& model) {
  if (done_.empty()) return std::nullopt;
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  model = undone_.back().before;
  return undone_.back().words;
}

std::optional<std::string> History::Redo(ConfigModel& model) {
  if (undone_.empty()) return std::nullopt;
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  model = done_.back().after;
  return done_.back().words;
}

}  // namespace qt77
