// The monotonic system clock: real pauses, steady_clock time.
#pragma once

#include "platform/clock.h"

namespace qt77 {

class SystemClock : public Clock {
 public:
  int64_t NowMs() override;
  void Pause(int ms) override;
};

}  // namespace qt77
