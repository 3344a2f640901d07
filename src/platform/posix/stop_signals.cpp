// The handler that notes a stop signal, and the handlers it stands in for.
#include "platform/posix/stop_signals.h"

#include <signal.h>

#include <atomic>
#include <iterator>

namespace qt77 {

namespace {
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler writes; a static because a handler reaches nothing else.
std::atomic<int> g_stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");

struct sigaction g_previous[sizeof kStopSignals / sizeof kStopSignals[0]];

void OnStop(int sig) {
  int none = 0;
  g_stop_signal.compare_exchange_strong(none, sig);
}
}  // namespace

StopSignals::StopSignals() {
  g_stop_signal = 0;
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnStop;
  sa.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &sa, &g_previous[i]);
}

StopSignals::~StopSignals() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &g_previous[i], nullptr);
}

int StopSignals::Signal() const { return g_stop_signal.load(); }

}  // namespace qt77
