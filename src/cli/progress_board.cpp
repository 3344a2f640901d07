// Redraws the progress lines with cursor-up and erase-line sequences.
#include "cli/progress_board.h"

#include <cstdio>
#include <ostream>

namespace qt77 {

namespace {
constexpr int kBarWidth = 32;
}

ProgressBoard::ProgressBoard(std::ostream& err, bool enabled, const std::vector<std::string>& ports)
    : err_(err), enabled_(enabled), start_(std::chrono::steady_clock::now()) {
  // The percentage -1 marks a port that has not reported yet; its line is drawn blank.
  for (const std::string& port : ports) lines_.push_back(Line{port, "", -1});
}

void ProgressBoard::Update(size_t index, const char* phase, int address) {
  if (!enabled_ || index >= lines_.size()) return;
  // Address 0 gives 0, address 5 gives 600 / 512 = 1 and address 511 gives 100.
  const int percent = (address + 1) * 100 / 512;
  std::lock_guard<std::mutex> lock(mutex_);
  Line& line = lines_[index];
  // Many addresses share one percentage, so this skips redraws that would change only the time.
  if (line.percent == percent && line.phase == phase) return;
  line.percent = percent;
  line.phase = phase;
  Redraw();
}

std::string ProgressBoard::Text(const Line& line) const {
  // Rounded down: 3 % fills no cell, 4 % fills one (128 / 100) and 100 % fills all 32.
  const int filled = line.percent * kBarWidth / 100;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  char figures[48];
  std::snprintf(figures, sizeof figures, "] %3d %%  %.1f s", line.percent, seconds);
  std::string phase = line.phase;
  phase.resize(10, ' ');
  return line.port + "  " + phase + "[" + std::string(static_cast<size_t>(filled), '#') +
         std::string(static_cast<size_t>(kBarWidth - filled), '-') + figures;
}

// The caller holds `mutex_`. The cursor must still be just below the block, so other output to the
// stream between two redraws would shift it.
void ProgressBoard::Redraw() {
  // The first drawing must not climb over text that was there before.
  if (drawn_) err_ << "\033[" << lines_.size() << "A";
  for (const Line& line : lines_) {
    err_ << "\r\033[K";
    if (line.percent >= 0) err_ << Text(line);
    err_ << "\n";
  }
  err_.flush();
  drawn_ = true;
}

}  // namespace qt77
