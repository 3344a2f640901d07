// The lateness of a network port's replies: the least, over a transfer, of
// each reply's time less the line's time for its command and the reply
// byte and less the connection's round trip.
#include "platform/net/reply_delay.h"

#include <gtest/gtest.h>

namespace qt77 {
namespace {

constexpr double kByteMs = 10 * 1000.0 / 9600;

struct DelayCase {
  const char* name;
  double round_trip_ms;
  double extra_ms;  // each reply beyond the line's time and the round trip
  int replies;
  bool told;
  bool held_back;
};

TEST(ReplyDelays, TheLeastLatenessTellsAServerThatHoldsRepliesBack) {
  const DelayCase cases[] = {
      {"AtOnceOnTheLan", 0.5, 0.2, 100, true, false},
      {"CharDelay", 0.1, 2.6, 100, true, true},
      {"ASlowLinkIsNoServerHolding", 30, 0.3, 100, true, false},
      {"TooFewToTell", 0.1, 2.6, kRepliesTold - 1, false, false},
  };
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReplyDelays delays;
    delays.Connected(c.round_trip_ms);
    double now = 1000;
    for (int i = 0; i < c.replies; ++i) {
      delays.Sent(3, now);  // R and an address
      // One reply in ten comes later still (a busy machine): the least counts.
      const double slower = i % 10 == 0 ? 7 : 0;
      now += 4 * kByteMs + c.round_trip_ms + c.extra_ms + slower;
      delays.Came(now);
      delays.Came(now + 1);  // a byte behind the reply is not a reply
      now += 1;
    }
    ASSERT_EQ(delays.Lateness().has_value(), c.told);
    if (!c.told) continue;
    EXPECT_NEAR(*delays.Lateness(), c.extra_ms, 1e-6);
    EXPECT_EQ(*delays.Lateness() >= kHeldBackMs, c.held_back);
  }
}

}  // namespace
}  // namespace qt77
