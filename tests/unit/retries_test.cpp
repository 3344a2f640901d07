// Retries over a fake port that drops replies: a step whose reply did not
// come in time is sent again after the quiet window and a flush; a reply
// that was only late goes with the flush, one later still fails the board;
// the result and the trace count the retries.
#include <gtest/gtest.h>

#include <algorithm>

#include "device/line_trace.h"
#include "device/transfer_plan.h"
#include "support/fake_serial.h"
#include "support/memory_files.h"

namespace qt77::test {
namespace {

// The first `drops` commands of `letter` at `address` get the reply given
// (none: dropped), later ones the device's own.
struct Dropping {
  char letter;
  int address;
  int drops;
  Reply reply;  // the dropped command's late reply, if any
};

TransferResult RunDropping(FakeSerialPort& port, TransferKind kind, int retries, const Dropping& d,
                           SerialPort* over = nullptr) {
  int seen = 0;
  port.respond = [&d, &seen](const SentCommand& c) -> std::optional<Reply> {
    if (c.letter() != d.letter || c.address() != d.address || seen++ >= d.drops)
      return std::nullopt;
    return d.reply;
  };
  TransferPlan plan;
  plan.kind = kind;
  plan.image = port.image;
  plan.retries = retries;
  return RunTransfer(over != nullptr ? *over : port, "/dev/ttyQT", plan);
}

size_t Sent(const FakeSerialPort& port, char letter, int address) {
  return static_cast<size_t>(std::count_if(
      port.commands.begin(), port.commands.end(),
      [&](const SentCommand& c) { return c.letter() == letter && c.address() == address; }));
}

TEST(Retries, ADroppedReplyIsSentAgainAsOftenAsAllowed) {
  const struct {
    const char* name;
    TransferKind kind;
    int retries;
    Dropping drop;
    const char* reason;  // nullptr: the transfer succeeds
    int used;
    size_t sent;  // the dropped command, in all
  } cases[] = {
      {"none allowed", TransferKind::Upload, 0, {'R', 100, 1, {}}, "no-reply", 0, 1},
      {"one drop, one retry", TransferKind::Upload, 1, {'R', 100, 1, {}}, nullptr, 1, 2},
      {"a write", TransferKind::Download, 3, {'W', 7, 2, {}}, nullptr, 2, 3},
      {"more drops than retries", TransferKind::Upload, 2, {'R', 5, 3, {}}, "no-reply", 2, 3},
      // Late by 10 ms: in the quiet window, flushed before the retry.
      {"only late", TransferKind::Upload, 1, {'R', 100, 1, {{1010, 0x11}}}, nullptr, 1, 2},
      // Later than the quiet window: it meets the retry's reply.
      {"a late double", TransferKind::Upload, 1, {'R', 100, 1, {{1030, 0x11}}}, "extra-byte", 1, 2},
      // K is not sent again: what it does twice is not known.
      {"K", TransferKind::Download, 3, {'K', -1, 1, {}}, "no-reply", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    FakeSerialPort port(clock);
    for (int a = 0; a < kImageSize; ++a) port.image[static_cast<size_t>(a)] = a % 7;
    const ImageBytes held = port.image;
    const TransferResult result = RunDropping(port, c.kind, c.retries, c.drop);
    EXPECT_EQ(result.retries, c.used);
    EXPECT_EQ(Sent(port, c.drop.letter, c.drop.address), c.sent);
    if (c.reason == nullptr) {
      EXPECT_FALSE(result.failure.has_value()) << Describe(*result.failure);
      if (c.kind == TransferKind::Upload) {
        EXPECT_EQ(result.read, held) << "no byte one address off";
      }
    } else {
      ASSERT_TRUE(result.failure.has_value());
      EXPECT_EQ(ReasonCode(*result.failure), std::string(c.reason));
    }
  }
}

// The wire of a retry: the quiet window after the time limit, then the
// same command again; the trace says so and counts it.
TEST(Retries, TheTraceCountsThem) {
  FakeClock clock;
  FakeSerialPort port(clock);
  MemoryFileStore files;
  CreatedFile log = files.OpenLog("t.txt");
  ASSERT_TRUE(log);
  {
    LineTrace trace(std::move(*log), clock, 0);
    TracingPort traced(port, trace);
    const TransferResult result =
        RunDropping(port, TransferKind::Upload, 2, {'R', 3, 1, {}}, &traced);
    EXPECT_FALSE(result.failure.has_value());
  }
  const std::string& text = files.files["t.txt"];
  EXPECT_NE(text.find("0.004 > R 00 03\n1.029 ! no reply in 1025 ms\n1.029 ! retry 1\n"
                      "1.029 > R 00 03\n1.030 < 00\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("# closed after 1 retry\n"), std::string::npos) << text;
  const auto resent = std::find_if(port.commands.begin(), port.commands.end(),
                                   [](const SentCommand& c) { return c.address() == 3; });
  ASSERT_NE(resent, port.commands.end());
  EXPECT_EQ((resent + 1)->at_ms - resent->at_ms, kReplyTimeLimitMs + kQuietWindowMs);
}

}  // namespace
}  // namespace qt77::test
