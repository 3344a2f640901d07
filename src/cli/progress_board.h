// The progress of a headless transfer on standard error, one line per port:
// the phase, a bar, the percentage, the time so far and an estimate of the
// time left. On a terminal that moves the cursor only the line of the port
// that moved is redrawn, and no oftener than a tenth of a second unless its
// phase begins or ends; elsewhere (TERM=dumb) each port says each phase's
// end in a plain line. Shared by the threads that serve the ports.
#pragma once

#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

namespace qt77 {

enum class ProgressStyle {
  Off,     // standard error is no terminal, or --quiet
  Plain,   // a line for each phase that ends
  Redraw,  // one line per port, redrawn in place
};

// Seconds on a monotonic clock.
using SecondsClock = std::function<double()>;

class ProgressBoard {
 public:
  // `phases` is how many passes over the image each port's transfer makes
  // (a download with backup and verify: three), for the time left.
  // `columns` is the terminal's width (0: unknown, taken as 80): a redrawn
  // line is cut to fit, since a line that wraps would put the cursor-up
  // counts of every line above it out by one.
  ProgressBoard(std::ostream& err, ProgressStyle style, const std::vector<std::string>& ports,
                int phases, SecondsClock now, int columns = 0);
  // Port `index` is at `phase` ("writing"): image address `address` done,
  // or a negative address as the phase begins.
  void Update(size_t index, const char* phase, int address);

 private:
  struct Line {
    std::string port;
    std::string phase;
    int percent = -1;     // of the phase; -1 before the first update
    int phases_done = 0;  // passes over the image ended
    bool phase_ended = false;
    double started = 0;  // when the port's first phase began
    double phase_started = 0;
    double drawn = -1;  // when the line was last drawn
  };
  void BeginPhase(Line& line, const char* phase, double now);
  void EndPhase(Line& line, double now);
  void Draw(size_t index, double now);
  std::string Text(const Line& line, double now) const;

  std::ostream& err_;
  ProgressStyle style_;
  int phases_;
  SecondsClock now_;
  size_t width_;  // the longest line that does not wrap
  std::vector<Line> lines_;
  bool drawn_ = false;
  std::mutex mutex_;
};

}  // namespace qt77
