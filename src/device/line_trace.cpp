// The trace's lines and the port that writes them.
#include "device/line_trace.h"

#include <cstdio>

namespace qt77 {

namespace {
std::string Hex(uint8_t byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// "12.345": seconds with their milliseconds.
std::string Seconds(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
  return text;
}

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}
}  // namespace

std::string CommandText(std::string_view bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (!text.empty()) text += ' ';
    if (i == 0 && byte >= 'A' && byte <= 'Z') {
      text += static_cast<char>(byte);
    } else {
      text += Hex(byte);
    }
  }
  return text;
}

LineTrace::LineTrace(std::unique_ptr<OutputFile> file, Clock& clock, int64_t start_ms)
    : file_(std::move(file)), clock_(clock), start_ms_(start_ms) {}

LineTrace::~LineTrace() {
  Flush();
  if (file_ == nullptr) return;
  KeepFailure(file_->Close());
}

// The first failure stays: later ones follow from it.
void LineTrace::KeepFailure(FileOutcome failed) {
  if (!failed || failure_) return;
  failure_ = std::move(failed);
  if (failure_->reason.empty()) failure_->reason = "a write error";
}

void LineTrace::Line(char kind, std::string_view text) {
  lines_ += Seconds(clock_.NowMs() - start_ms_);
  lines_ += ' ';
  lines_ += kind;
  lines_ += ' ';
  lines_ += text;
  lines_ += '\n';
}

void LineTrace::Sent(std::string_view bytes) { Line('>', CommandText(bytes)); }
void LineTrace::Received(uint8_t byte) { Line('<', Hex(byte)); }
void LineTrace::Event(std::string_view text) { Line('!', text); }
void LineTrace::Mark(std::string_view text) { Line('#', text); }

void LineTrace::Flush() {
  if (lines_.empty() || file_ == nullptr) return;
  KeepFailure(file_->Write(lines_));
  lines_.clear();
}

OpenResult TracingPort::Open(const std::string& device) {
  OpenResult opened = port_.Open(device);
  open_ = static_cast<bool>(opened);
  trace_.Mark((open_ ? "open " : "cannot open ") + device);
  return opened;
}

void TracingPort::Close() {
  SaySilence();
  if (open_)
    trace_.Mark(retries_ == 0
                    ? "closed"
                    : "closed after " + Count(static_cast<size_t>(retries_), "retry", "retries"));
  open_ = false;
  port_.Close();
  trace_.Flush();
}

bool TracingPort::Write(std::string_view bytes) {
  SaySilence();
  if (unanswered_ && bytes == last_sent_) trace_.Event("retry " + std::to_string(++retries_));
  trace_.Sent(bytes);
  last_sent_ = bytes;
  unanswered_ = false;
  awaiting_ = true;
  const bool written = port_.Write(bytes);
  if (!written) trace_.Event("the write failed");
  return written;
}

int TracingPort::Waiting() {
  int waiting = port_.Waiting();
  if (waiting < 0) {
    trace_.Event("the line failed or the port went away");
    return waiting;
  }
  if (waiting > 0 && !awaiting_) {
    waiting -= Name(unasked_, waiting);
    trace_.Flush();
  }
  return waiting + static_cast<int>(held_.size());
}

// Right after a reply, what came with it: bytes there are more than the
// reply's one byte, and the step fails on them, so they are named first.
int TracingPort::Pending() {
  int pending = port_.Pending();
  if (pending < 0) return pending;
  if (pending > 0 && !awaiting_) {
    SaySilence();
    pending -= Name(last_sent_.empty() ? unasked_ : "extra after the reply", pending);
  }
  return pending + static_cast<int>(held_.size());
}

int TracingPort::ReadByte() {
  SaySilence();
  int byte = -1;
  if (!held_.empty()) {
    byte = static_cast<uint8_t>(held_.front());
    held_.erase(0, 1);
    return byte;  // named when it came
  }
  byte = port_.ReadByte();
  if (byte < 0) {
    trace_.Event("the read failed");
    return byte;
  }
  trace_.Received(static_cast<uint8_t>(byte));
  awaiting_ = false;
  return byte;
}

WaitResult TracingPort::WaitForByte(int timeout_ms) {
  if (!held_.empty()) return WaitResult::Ready;
  const WaitResult result = port_.WaitForByte(timeout_ms);
  if (result == WaitResult::Timeout && awaiting_) {
    silent_ms_ += timeout_ms;
    unanswered_ = true;
  }
  if (result == WaitResult::Ready && !awaiting_) TakeUnasked();
  if (result == WaitResult::Failed) trace_.Event("the line failed or the port went away");
  return result;
}

// Bytes that no command asked for: what they are, read now to be named.
void TracingPort::TakeUnasked() {
  SaySilence();
  Name(unasked_, port_.Waiting());
  trace_.Flush();  // rare in a transfer; the only lines of a port that only listens
}

// Reads up to `count` bytes to hold them, names them in one line, and
// says how many it read.
int TracingPort::Name(const std::string& label, int count) {
  std::string named;
  int read = 0;
  for (; read < count; ++read) {
    const int byte = port_.ReadByte();
    if (byte < 0) break;
    held_.push_back(static_cast<char>(byte));
    named += " 0x" + Hex(static_cast<uint8_t>(byte));
  }
  trace_.Event(label + ": " + Count(static_cast<size_t>(read), "byte", "bytes") + named);
  return read;
}

// The waits that passed without the awaited reply, said as one line.
void TracingPort::SaySilence() {
  if (silent_ms_ == 0) return;
  trace_.Event("no reply in " + std::to_string(silent_ms_) + " ms");
  silent_ms_ = 0;
}

}  // namespace qt77
