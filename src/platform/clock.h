// Time for the program's pauses and waits, and the date and time of day. The
// real clock sleeps; the tests' fake clock only advances.
#pragma once

#include <cstdint>
#include <ctime>

namespace qt77 {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowMs() = 0;  // monotonic milliseconds
  virtual void Pause(int ms) = 0;
  // The calendar time, in seconds since the epoch: what the names of kept
  // images and the sheet's date are made of.
  virtual std::time_t CalendarTime() = 0;
};

}  // namespace qt77
