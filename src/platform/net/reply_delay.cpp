// The lateness of a network port's replies, and the warning about it.
#include "platform/net/reply_delay.h"

#include <algorithm>
#include <cmath>

namespace qt77 {

namespace {
constexpr double kByteMs = 10 * 1000.0 / 9600;  // 8N1: ten bits a byte
}  // namespace

void ReplyDelays::Connected(double round_trip_ms) {
  *this = ReplyDelays();
  round_trip_ms_ = round_trip_ms;
}

void ReplyDelays::Sent(size_t bytes, double at_ms) {
  sent_at_ms_ = at_ms;
  sent_bytes_ = bytes;
}

void ReplyDelays::Came(double at_ms) {
  if (!sent_at_ms_) return;  // a byte that no command of ours waits for
  const double line_ms = static_cast<double>(sent_bytes_ + 1) * kByteMs;
  const double late_ms = at_ms - *sent_at_ms_ - line_ms - round_trip_ms_;
  least_ms_ = replies_ == 0 ? late_ms : std::min(least_ms_, late_ms);
  ++replies_;
  sent_at_ms_.reset();
}

std::optional<double> ReplyDelays::Lateness() const {
  if (replies_ < kRepliesTold) return std::nullopt;
  return least_ms_;
}

std::string HeldBackNote(const std::string& port, double late_ms) {
  const long ms = std::lround(std::max(late_ms, 1.0));
  return port + ": every reply came " + std::to_string(ms) +
         " ms late or more: the serial server holds characters back before it sends them "
         "(ser2net's chardelay), which makes transfers slower; turn that off with "
         "\"chardelay: false\" in the options of the server's connection";
}

}  // namespace qt77
