// How late a network port's replies come beyond the line's own time. A
// serial server that holds each character back in the hope of more (ser2net's
// chardelay) makes every reply some milliseconds late, and lock-step pays
// that on every one of a transfer's 1,500 commands.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace qt77 {

// The lateness from which the server is said to hold replies back: ser2net's
// chardelay adds about two character times (2 to 3 ms at 9600 baud); a
// server that sends at once adds a fraction of a millisecond.
inline constexpr double kHeldBackMs = 1.5;
// Replies seen before the lateness is told.
inline constexpr int kRepliesTold = 16;

class ReplyDelays {
 public:
  // A new connection; `round_trip_ms` is the time its set-up took, one
  // round trip to the server.
  void Connected(double round_trip_ms);
  void Sent(size_t bytes, double at_ms);  // a command of `bytes` went out
  void Came(double at_ms);                // a reply's first byte came in
  // The least lateness of a reply, in ms: its time less the round trip and
  // the 9600-baud line's time for the command and the reply byte. Empty
  // until kRepliesTold replies came.
  std::optional<double> Lateness() const;

 private:
  double round_trip_ms_ = 0;
  std::optional<double> sent_at_ms_;  // a command that awaits its reply
  size_t sent_bytes_ = 0;
  int replies_ = 0;
  double least_ms_ = 0;
};

// The warning for `port` whose replies come `late_ms` late.
std::string HeldBackNote(const std::string& port, double late_ms);

}  // namespace qt77
