// The system clock.
#include "platform/posix/system_clock.h"

#include <chrono>
#include <thread>

namespace qt77 {

int64_t SystemClock::NowMs() {
  using namespace std::chrono;
  // The count starts at an arbitrary point and ignores changes to the calendar time, so only
  // differences between two calls mean anything.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// May last longer than `ms`, never shorter.
void SystemClock::Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::time_t SystemClock::CalendarTime() { return std::time(nullptr); }

}  // namespace qt77
