// A clock for tests: pauses only advance the time, and the calendar time
// with it.
#pragma once

#include <vector>

#include "platform/clock.h"

namespace qt77::test {

class FakeClock : public Clock {
 public:
  int64_t NowMs() override { return now_; }
  void Pause(int ms) override {
    pauses_.push_back(ms);
    now_ += ms;
  }
  // 2026-12-23 14:05:09 UTC, moving on with the pauses and advances.
  std::time_t CalendarTime() override { return kStart + now_ / 1000; }
  void Advance(int64_t ms) { now_ += ms; }
  static constexpr std::time_t kStart = 1798034709;
  const std::vector<int>& pauses() const { return pauses_; }

 private:
  int64_t now_ = 0;
  std::vector<int> pauses_;
};

}  // namespace qt77::test
