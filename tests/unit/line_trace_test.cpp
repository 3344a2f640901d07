// The trace of the line against a fake port's exchange: each command and
// reply with its time, what the line did besides, the file written at each
// phase, and the wire bytes the same with or without a trace.
#include "device/line_trace.h"

#include <gtest/gtest.h>

#include <sstream>

#include "jobs/line_traces.h"
#include "jobs/transfer_job.h"
#include "support/fake_serial.h"
#include "support/memory_files.h"

namespace qt77::test {
namespace {

class LineTraceTest : public ::testing::Test {
 protected:
  LineTraceTest() {
    clock_.Advance(5000);  // the run began before the trace's start
    for (int a = 0; a < kImageSize; ++a) fake_.image[static_cast<size_t>(a)] = a % 251;
  }
  TransferReport Upload(TraceFiles& traces, const PhaseProgress& progress = {}) {
    setup_.trace = traces.Source();
    TransferRequest request;
    request.port = "/dev/ttyUSB0";
    return RunJob(fake_, {files_, clock_, setup_}, request, progress);
  }
  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream text(files_.files[name]);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  MemoryFileStore files_;
  FakeClock clock_;
  FakeSerialPort fake_{clock_};
  JobSetup setup_;
};

TEST_F(LineTraceTest, EachCommandAndReplyIsOneTimedLine) {
  fake_.reply_delay_ms = 2;
  TraceFiles traces(files_, clock_, "t.txt", false);
  clock_.Advance(10345);
  size_t lines_while_reading = 0;
  Upload(traces, [&](Phase phase, int address) {
    if (phase == Phase::Reading && address == 100) lines_while_reading = Lines("t.txt").size();
  });
  const std::vector<std::string> lines = Lines("t.txt");
  ASSERT_GT(lines.size(), 8u);
  const std::vector<std::string> start = {
      "10.345 # open /dev/ttyUSB0", "10.345 # checking", "10.345 > E",  "10.347 < 45",
      "10.347 # reading",           "10.347 > R 00 00",  "10.349 < 00", "10.349 > R 00 01"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), start);
  EXPECT_EQ(lines[lines.size() - 4], "11.369 > R 01 FF");
  EXPECT_EQ(lines[lines.size() - 3], "11.371 < 09") << "511 % 251";
  EXPECT_EQ(lines[lines.size() - 2], "11.396 > Q") << "after the 25 ms quiet window";
  EXPECT_EQ(lines.back(), "11.396 # closed");
  // Written at the phase's start: the lines of the presence check, not yet
  // those of the read.
  EXPECT_EQ(lines_while_reading, 4u);
}

// A reply that comes twice shows in the quiet window with its value; an
// unanswered ping shows as one line of silence, not one per pause.
TEST_F(LineTraceTest, WhatTheLineDidBesidesIsNamed) {
  fake_.respond = [](const SentCommand& c) -> std::optional<Reply> {
    if (c.letter() == 'R' && c.address() == 511) return Reply{{1, 0x6F}, {15, 0x5A}};
    return std::nullopt;
  };
  TraceFiles traces(files_, clock_, "t.txt", false);
  const TransferReport report = Upload(traces);
  ASSERT_TRUE(report.failure.has_value());
  EXPECT_EQ(ReasonCode(*report.failure), std::string("extra-byte"));
  std::vector<std::string> lines = Lines("t.txt");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "0.527 ! quiet window: 1 byte 0x5A")
      << "15 ms after R 01 FF went out";
  EXPECT_EQ(lines[lines.size() - 2], "0.527 # closed") << "no Q after a failed transfer";
  EXPECT_EQ(lines.back(), "0.527 # failed: an extra byte at R at address 511");

  fake_.respond = [](const SentCommand&) { return Reply{}; };
  files_.files.clear();
  TraceFiles silent(files_, clock_, "t.txt", false);
  Upload(silent);
  lines = Lines("t.txt");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "0.000 > E");
  EXPECT_EQ(lines[3], "1.900 ! no reply in 1900 ms");
  EXPECT_EQ(lines[4], "1.900 # closed");
  EXPECT_EQ(lines[5], "1.900 # failed: the device does not answer");
}

// A second byte that came with the reply is read at once, so the trace
// names it before the step fails on it, and the failure ends the trace.
TEST_F(LineTraceTest, AByteThatCameWithTheReplyIsNamed) {
  fake_.respond = [](const SentCommand& c) -> std::optional<Reply> {
    if (c.letter() == 'R' && c.address() == 5) return Reply{{1, 0x05}, {1, 0x00}};
    return std::nullopt;
  };
  TraceFiles traces(files_, clock_, "t.txt", false);
  const TransferReport report = Upload(traces);
  ASSERT_TRUE(report.failure.has_value());
  EXPECT_EQ(ReasonCode(*report.failure), std::string("extra-byte"));
  const std::vector<std::string> lines = Lines("t.txt");
  ASSERT_GE(lines.size(), 5u);
  const std::vector<std::string> end = {
      "0.006 > R 00 05", "0.007 < 05", "0.007 ! extra after the reply: 1 byte 0x00",
      "0.007 # closed", "0.007 # failed: an extra byte at R at address 5"};
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()), end);
}

// A trace file that fails keeps its first failure, as the store said it
// (or "a write error" where it could not say), for the run's end to report.
TEST_F(LineTraceTest, TheFirstWriteErrorIsKept) {
  struct FullDisk : OutputFile {
    explicit FullDisk(std::string first) : first(std::move(first)) {}
    FileOutcome WriteByte(uint8_t) override {
      return FileError{FileError::Code::CannotWrite, "t.txt",
                       writes++ == 0 ? first : "Input/output error"};
    }
    FileOutcome Close() override { return std::nullopt; }
    std::string first;
    int writes = 0;
  };
  for (const auto& [reason, kept] :
       {std::pair<std::string, std::string>{"No space left on device", "No space left on device"},
        {"", "a write error"}}) {
    LineTrace trace(std::make_unique<FullDisk>(reason), clock_, 0);
    EXPECT_FALSE(trace.Failure().has_value());
    for (const char* mark : {"open /dev/ttyUSB0", "closed"}) {
      trace.Mark(mark);
      trace.Flush();
    }
    ASSERT_TRUE(trace.Failure().has_value());
    EXPECT_EQ(trace.Failure()->code, FileError::Code::CannotWrite);
    EXPECT_EQ(trace.Failure()->reason, kept);
  }
}

// Several ports: a file each, named by the port; the bytes on the wire are
// those of an untraced transfer.
TEST_F(LineTraceTest, EachPortHasItsFileAndTheWireIsTheSame) {
  EXPECT_EQ(TraceFileName("logs/t.txt", "/dev/ttyUSB1"), "logs/t.ttyUSB1.txt");
  EXPECT_EQ(TraceFileName("t", "/dev/ttyUSB1"), "t.ttyUSB1");
  {
    // Two ports whose names give one file name still get a file each.
    TraceFiles two(files_, clock_, "two.txt", true);
    LineTrace* first = two.For("/dev/ttyUSB0");
    EXPECT_EQ(two.For("/dev/ttyUSB0"), first) << "a port's transfers share its file";
    EXPECT_NE(two.For("ttyUSB0"), first) << "a relative name of another device";
    EXPECT_EQ(files_.files.count("two.ttyUSB0.txt"), 1u);
    EXPECT_EQ(files_.files.count("two.ttyUSB0-2.txt"), 1u);
  }
  Upload(*std::make_unique<TraceFiles>(files_, clock_, "t", true));
  const std::vector<SentCommand> traced = fake_.commands;
  fake_.commands.clear();
  setup_.trace = {};
  TransferRequest request;
  request.port = "/dev/ttyUSB0";
  RunJob(fake_, {files_, clock_, setup_}, request);
  ASSERT_EQ(fake_.commands.size(), traced.size());
  for (size_t i = 0; i < traced.size(); ++i) EXPECT_EQ(fake_.commands[i].bytes, traced[i].bytes);
  EXPECT_EQ(files_.files.count("t.ttyUSB0"), 1u);
  EXPECT_EQ(Lines("t.ttyUSB0").size(), 2u + 2 + 1 + 2 * kImageSize + 1 + 1);
}

}  // namespace
}  // namespace qt77::test
