// A scripted serial port for tests, with a device behind it that answers the
// transfer protocol from a 512-byte image. Time is a FakeClock's: a reply
// comes a set number of milliseconds after its command, and the waits
// advance the clock to the byte (or to the timeout) instead of sleeping.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/serial_port.h"
#include "support/fake_clock.h"

namespace qt77::test {

// One write as the fake device took it: the command letter and, for R and
// W, the address (high byte * 256 + low byte) and the value.
struct SentCommand {
  std::string bytes;
  int64_t at_ms = 0;
  char letter() const { return bytes.empty() ? '\0' : bytes[0]; }
  int address() const;  // -1 unless R or W
  int value() const;    // -1 unless W
};

// A byte the device sends, `delay_ms` after the command (or after the time
// given to Inject).
struct ReplyByte {
  int delay_ms;
  uint8_t value;
};
using Reply = std::vector<ReplyByte>;

class FakeSerialPort : public SerialPort {
 public:
  explicit FakeSerialPort(FakeClock& clock) : clock_(clock) {}

  // --- the script ---
  ImageBytes image{};      // what R reads and W writes
  int reply_delay_ms = 1;  // of the default replies
  // Opens that fail before one succeeds; -1: every open fails.
  int open_failures = 0;
  int open_errno = 0;  // the refusal's error after a failed open
  // Called for every command written; a Reply replaces the default answer
  // (an empty Reply means silence), nullopt keeps it.
  std::function<std::optional<Reply>(const SentCommand&)> respond;
  // Called for every write; true makes that write fail (nothing reaches the
  // device).
  std::function<bool(const SentCommand&)> fail_write;
  // A byte on the line at absolute time at_ms (stale or late bytes).
  void Inject(uint8_t value, int64_t at_ms);
  // From this time on every check, read and wait fails: the port vanished.
  void VanishAt(int64_t at_ms) { vanish_at_ = at_ms; }
  // Makes the next check of the queue report a line error.
  void FailNextCheck() { fail_next_check_ = true; }

  // --- what happened ---
  std::vector<std::string> devices_tried;
  std::vector<SentCommand> commands;  // writes that succeeded
  int opens = 0, closes = 0;
  size_t bytes_sent = 0, bytes_received = 0;
  bool is_open() const { return open_; }
  // Bytes still queued (arrived or not) when the test looks.
  size_t bytes_pending() const { return queue_.size(); }

  // --- SerialPort ---
  OpenResult Open(const std::string& device) override;
  void Close() override;
  bool Write(std::string_view bytes) override;
  int Waiting() override;
  int ReadByte() override;
  WaitResult WaitForByte(int timeout_ms) override;

 private:
  struct Queued {
    int64_t at_ms;
    uint8_t value;
  };
  Reply DefaultReply(const SentCommand& c);
  bool Vanished() const { return clock_.NowMs() >= vanish_at_; }

  FakeClock& clock_;
  bool open_ = false;
  std::deque<Queued> queue_;  // in order of arrival
  int64_t vanish_at_ = INT64_MAX;
  bool fail_next_check_ = false;
};

}  // namespace qt77::test
