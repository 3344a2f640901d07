// A clock for tests: pauses only advance the time.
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
  void Advance(int64_t ms) { now_ += ms; }
  const std::vector<int>& pauses() const { return pauses_; }

 private:
  int64_t now_ = 0;
  std::vector<int> pauses_;
};

}  // namespace qt77::test
