// Draws the progress lines: cursor-up and erase-line sequences for the line
// that moved, or plain lines at each phase's end. Every piece of output goes
// to the stream in one write.
#include "cli/progress_board.h"

#include <cstdio>
#include <ostream>

namespace qt77 {

namespace {
constexpr int kBarWidth = 32;
constexpr int kAddresses = 512;
// A line that moved is redrawn no oftener than this, but for a phase's
// beginning and end.
constexpr double kRedrawGap = 0.1;

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}
}  // namespace

ProgressBoard::ProgressBoard(std::ostream& err, ProgressStyle style,
                             const std::vector<std::string>& ports, int phases, SecondsClock now,
                             int columns)
    : err_(err),
      style_(style),
      phases_(phases > 0 ? phases : 1),
      now_(std::move(now)),
      width_(static_cast<size_t>(columns > 1 ? columns - 1 : 79)) {
  for (const std::string& port : ports) {
    Line line;
    line.port = port;
    lines_.push_back(std::move(line));
  }
}

void ProgressBoard::Update(size_t index, const char* phase, int address) {
  if (style_ == ProgressStyle::Off || index >= lines_.size()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const double now = now_();
  Line& line = lines_[index];
  const bool begins = line.phase != phase;
  if (begins) BeginPhase(line, phase, now);
  const int percent = address < 0 ? 0 : (address + 1) * 100 / kAddresses;
  const bool ends = address == kAddresses - 1 && !line.phase_ended;
  if (ends) EndPhase(line, now);
  if (style_ != ProgressStyle::Redraw || (percent == line.percent && !begins)) return;
  line.percent = percent;
  if (begins || ends || now - line.drawn >= kRedrawGap) Draw(index, now);
}

void ProgressBoard::BeginPhase(Line& line, const char* phase, double now) {
  if (!line.phase.empty() && !line.phase_ended) EndPhase(line, now);
  if (line.phase.empty()) line.started = now;
  line.phase = phase;
  line.phase_ended = false;
  line.phase_started = now;
}

void ProgressBoard::EndPhase(Line& line, double now) {
  line.phase_ended = true;
  ++line.phases_done;
  if (style_ != ProgressStyle::Plain) return;
  err_ << (line.port + ": " + line.phase + " done in " + Seconds(now - line.phase_started) + "\n")
       << std::flush;
}

std::string ProgressBoard::Text(const Line& line, double now) const {
  const int filled = line.percent * kBarWidth / 100;
  char figures[24];
  std::snprintf(figures, sizeof figures, "] %3d %%  ", line.percent);
  std::string phase = line.phase;
  phase.resize(10, ' ');
  std::string text = line.port + "  " + phase + "[" +
                     std::string(static_cast<size_t>(filled), '#') +
                     std::string(static_cast<size_t>(kBarWidth - filled), '-') + figures +
                     Seconds(now - line.started);
  // The passes done and this one's part, against every pass the port makes.
  const int done_in_phase = line.phase_ended ? 0 : line.percent * kAddresses / 100;
  const double done = line.phases_done * kAddresses + done_in_phase;
  const double total = static_cast<double>(phases_) * kAddresses;
  if (done > 0 && done < total)
    text += ", ~" + Seconds((now - line.started) * (total - done) / done) + " left";
  return text;
}

void ProgressBoard::Draw(size_t index, double now) {
  std::string out;
  if (!drawn_) {
    out.assign(lines_.size(), '\n');  // the lines' rows, the cursor below them
    drawn_ = true;
  }
  const std::string up = std::to_string(lines_.size() - index);
  out += "\033[" + up + "A\r" + Text(lines_[index], now).substr(0, width_) + "\033[K\033[" + up +
         "B\r";
  lines_[index].drawn = now;
  err_ << out << std::flush;
}

}  // namespace qt77
