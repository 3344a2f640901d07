// A trace of the serial line for a support case: every command sent and
// every byte received, with the time in milliseconds since the run began,
// one line each ("12.345 > R 01 2C", "12.346 < 5A"), and what the line did
// besides ("12.400 ! quiet window: 1 byte 0x5A", "! no reply in 1000 ms",
// "! retry 1"). A TracingPort wraps the port of one transfer; without a
// trace the port is used as it is, so the wire's hot path costs nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/file_store.h"
#include "platform/serial_port.h"

namespace qt77 {

// One port's trace file. Lines collect in memory and reach the file at each
// Flush (each phase of a transfer, and its end). Used by one thread at a
// time.
class LineTrace {
 public:
  LineTrace(std::unique_ptr<OutputFile> file, Clock& clock, int64_t start_ms);
  ~LineTrace();
  LineTrace(const LineTrace&) = delete;
  LineTrace& operator=(const LineTrace&) = delete;

  void Sent(std::string_view bytes);  // "> R 01 2C": the letter, then hex
  void Received(uint8_t byte);        // "< 5A"
  void Event(std::string_view text);  // "! text": what the line did
  void Mark(std::string_view text);   // "# text": where the transfer is
  void Flush();                       // the lines so far, to the file
  // The file's first write error, its reason never empty; nullopt while
  // every line reached the file.
  const FileOutcome& Failure() const { return failure_; }

 private:
  void Line(char kind, std::string_view text);
  void KeepFailure(FileOutcome failed);

  std::unique_ptr<OutputFile> file_;
  Clock& clock_;
  int64_t start_ms_;
  std::string lines_;
  FileOutcome failure_;
};

// The trace of a port's transfers, or nullptr for none.
using TraceSource = std::function<LineTrace*(const std::string& port)>;

// "R 01 2C": a command letter as itself, every other byte in hex.
std::string CommandText(std::string_view bytes);

// The port of one transfer, traced. Bytes that come while no command awaits
// its reply (in the quiet window) are read at once to be named, and handed
// on as if still waiting. A command sent again after its reply did not come
// is counted as a retry.
class TracingPort : public SerialPort {
 public:
  // `unasked` names bytes no command asked for: "quiet window" in a
  // transfer, "arrived" where the device sends of its own accord.
  TracingPort(SerialPort& port, LineTrace& trace, std::string unasked = "quiet window")
      : port_(port), trace_(trace), unasked_(std::move(unasked)) {}

  OpenResult Open(const std::string& device) override;
  std::vector<std::string> TakeNotes() override { return port_.TakeNotes(); }
  void Close() override;
  bool Write(std::string_view bytes) override;
  int Waiting() override;
  int Pending() override;
  int ReadByte() override;
  WaitResult WaitForByte(int timeout_ms) override;
  LineTrouble Trouble() const override { return port_.Trouble(); }
  void EndWaitsWhen(std::function<bool()> stop) override { port_.EndWaitsWhen(std::move(stop)); }

 private:
  void TakeUnasked();
  int Name(const std::string& label, int count);
  void SaySilence();

  SerialPort& port_;
  LineTrace& trace_;
  const std::string unasked_;
  std::string held_;         // bytes read to be named, not yet taken
  std::string last_sent_;    // the last command
  bool awaiting_ = false;    // a command awaits its reply
  int silent_ms_ = 0;        // how long the awaited reply has not come
  bool unanswered_ = false;  // the last command's reply did not come in time
  int retries_ = 0;
  bool open_ = false;
};

}  // namespace qt77
