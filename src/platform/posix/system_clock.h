// The system clock: real pauses, steady_clock time, the calendar time.
#pragma once

#include "platform/clock.h"

namespace qt77 {

class SystemClock : public Clock {
 public:
  int64_t NowMs() override;
  void Pause(int ms) override;
  std::time_t CalendarTime() override;
};

}  // namespace qt77
