// The scripted serial port and its protocol-speaking device.
#include "support/fake_serial.h"

#include <algorithm>
#include <utility>

namespace qt77::test {

// The casts to uint8_t matter where char is signed: the bytes 'W', 1, 44 give 1 * 256 + 44 = 300,
// and a low byte of 200 must not count as -56.
int SentCommand::address() const {
  if ((letter() != 'R' && letter() != 'W') || bytes.size() < 3) return -1;
  return static_cast<uint8_t>(bytes[1]) * 256 + static_cast<uint8_t>(bytes[2]);
}

int SentCommand::value() const {
  return letter() == 'W' && bytes.size() >= 4 ? static_cast<uint8_t>(bytes[3]) : -1;
}

// Keeps queue_ sorted by arrival time, which the readers need because they look only at its front.
// With upper_bound a byte goes behind those of equal time, so bytes due together keep the order
// they were injected in.
void FakeSerialPort::Inject(uint8_t value, int64_t at_ms) {
  const auto later = std::upper_bound(queue_.begin(), queue_.end(), at_ms,
                                      [](int64_t t, const Queued& q) { return t < q.at_ms; });
  queue_.insert(later, Queued{at_ms, value});
}

OpenResult FakeSerialPort::Open(const std::string& device) {
  devices_tried.push_back(device);
  // The attempt is already recorded, so the size counts this one: with open_failures 2, the first
  // two calls are refused and the third opens.
  if (open_failures < 0 || static_cast<int>(devices_tried.size()) <= open_failures)
    return RefusedWith(open_errno);
  open_ = true;
  ++opens;
  return {};
}

void FakeSerialPort::Close() {
  if (open_) ++closes;
  open_ = false;
}

Reply FakeSerialPort::DefaultReply(const SentCommand& c) {
  // Addresses past the image wrap round: 513 lands on byte 1.
  const int address = c.address() % 512;
  switch (c.letter()) {
    case 'E':
    case 'K':
    case 'S':
      return {{reply_delay_ms, static_cast<uint8_t>(c.letter())}};
    case 'R':
      return {{reply_delay_ms, image[static_cast<size_t>(address)]}};
    case 'W':
      image[static_cast<size_t>(address)] = static_cast<uint8_t>(c.value());
      return {{reply_delay_ms, 'W'}};
    default:
      return {};
  }
}

bool FakeSerialPort::Write(std::string_view bytes) {
  if (!open_) return false;
  const SentCommand c{std::string(bytes), clock_.NowMs()};
  // A refused write leaves no trace in commands or bytes_sent and queues no reply.
  if (Vanished() || (fail_write && fail_write(c))) return false;
  commands.push_back(c);
  bytes_sent += bytes.size();
  std::optional<Reply> reply = respond ? respond(c) : std::nullopt;
  if (!reply) reply = DefaultReply(c);
  for (const ReplyByte& b : *reply) Inject(b.value, c.at_ms + b.delay_ms);
  return true;
}

int FakeSerialPort::Waiting() {
  // The order of the tests matters: the one-shot failure is used up only by a check on a port that
  // is open and still there.
  if (!open_ || Vanished() || std::exchange(fail_next_check_, false)) return -1;
  const int64_t now = clock_.NowMs();
  return static_cast<int>(std::count_if(queue_.begin(), queue_.end(),
                                        [now](const Queued& q) { return q.at_ms <= now; }));
}

int FakeSerialPort::ReadByte() {
  // A byte still on its way reads as -1, just like an empty queue; only the waits move the clock.
  if (!open_ || Vanished() || queue_.empty() || queue_.front().at_ms > clock_.NowMs()) return -1;
  const uint8_t value = queue_.front().value;
  queue_.pop_front();
  ++bytes_received;
  return value;
}

WaitResult FakeSerialPort::WaitForByte(int timeout_ms) {
  if (!open_) return WaitResult::Failed;
  const int64_t now = clock_.NowMs();
  // The wait ends at the vanishing time if that comes first. At 100 with a timeout of 50 and a
  // vanishing at 120, a byte due at 110 gives Ready at 110; with no byte the clock stops at 120
  // and the result is Failed.
  const int64_t end = std::min<int64_t>(now + timeout_ms, vanish_at_);
  if (Vanished()) return WaitResult::Failed;
  if (!queue_.empty() && queue_.front().at_ms <= end) {
    clock_.Advance(std::max<int64_t>(0, queue_.front().at_ms - now));
    return WaitResult::Ready;
  }
  clock_.Advance(end - now);
  return Vanished() ? WaitResult::Failed : WaitResult::Timeout;
}

}  // namespace qt77::test
