// Undo and redo over whole configurations.
#include "tui/history.h"

#include <utility>

namespace qt77 {

namespace {
// "4x4": rows by columns.
std::string Layout(const ConfigModel& model) {
  // The numbers come from the model's own counts, so a 4 by 4 matrix gives "4x4".
  return std::to_string(model.RowCount()) + "x" + std::to_string(model.ColumnCount());
}

bool SameLayout(const ConfigModel& a, const ConfigModel& b) {
  return a.RowCount() == b.RowCount() && a.ColumnCount() == b.ColumnCount();
}
}  // namespace

bool SameConfiguration(const ConfigModel& a, const ConfigModel& b) {
  // A configuration field added to the model has to be compared here too, or a change to it alone
  // goes unnoticed.
  return a.working == b.working && a.codes == b.codes && a.macros == b.macros;
}

std::string ChangeWords(char letter, const ConfigModel& before, const ConfigModel& after,
                        const std::string& detail) {
  // Code page 437's right arrow.
  if (letter == 'C' && !SameLayout(before, after))
    return "C, " + Layout(before) + " \x1a " + Layout(after);
  // C gets here only with an unchanged layout, hence "pins". A letter without a case falls to the
  // default and is named by `detail`.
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
  // Both sides are kept as full copies, so undo and redo need not know what the command did.
  done_.push_back({std::move(words), before, after});
  // The 101st change pushes out the oldest. Undoing only moves changes across, so the two lists
  // together never hold more than 100.
  if (done_.size() > kUndoSteps) done_.pop_front();
  undone_.clear();
}

std::optional<std::string> History::Undo(ConfigModel& model) {
  return Move(done_, undone_, model, &Change::before);
}

std::optional<std::string> History::Redo(ConfigModel& model) {
  return Move(undone_, done_, model, &Change::after);
}

// Undo and redo are this one step in opposite directions. After changes A to B and B to C, Undo
// restores B and Redo then restores C.
std::optional<std::string> History::Move(std::deque<Change>& from, std::deque<Change>& to,
                                         ConfigModel& model, ConfigModel Change::*side) {
  if (from.empty()) return std::nullopt;
  to.push_back(std::move(from.back()));
  from.pop_back();
  // Read from `to`, because the entry has already left `from`.
  model = to.back().*side;
  return to.back().words;
}

}  // namespace qt77
