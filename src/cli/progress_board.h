// The progress lines of a headless transfer on standard error: one line per
// port with the step, a bar, the percentage and the time so far, redrawn in
// place. Shared by the threads that serve the ports.
#pragma once

#include <chrono>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

namespace qt77 {

class ProgressBoard {
 public:
  // Draws nothing when `enabled` is false (standard error is no terminal,
  // or --quiet).
  ProgressBoard(std::ostream& err, bool enabled, const std::vector<std::string>& ports);
  // Port `index` is at `phase` ("writing"), image address `address` done.
  void Update(size_t index, const char* phase, int address);

 private:
  struct Line {
    std::string port;
    std::string phase;
    int percent = -1;
  };
  void Redraw();
  std::string Text(const Line& line) const;

  std::ostream& err_;
  bool enabled_;
  std::vector<Line> lines_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
};

}  // namespace qt77
