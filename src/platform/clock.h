// Time for the program's pauses and waits. The real clock sleeps; the tests'
// fake clock only advances.
#pragma once

#include <cstdint>

namespace qt77 {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowMs() = 0;  // monotonic milliseconds
  virtual void Pause(int ms) = 0;
};

}  // namespace qt77
