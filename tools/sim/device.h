// The simulated device: the 512-byte image, the command parser that cuts
// the incoming bytes into commands, and the replies, fault options included.
// No I/O here.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sim_options.h"

namespace qt77sim {

inline constexpr int kImageSize = 512;
using Image = std::array<unsigned char, kImageSize>;

struct Command {
  char letter = 0;            // E, R, K, W, S, Q, or 0 for a byte that starts no command
  int address = -1;           // R and W
  int value = -1;             // W; the byte itself for an unknown one
  std::string Trace() const;  // "E", "R 1 255", "W 0 3 17", "? 0x41"
};

// What to send back for one command: the bytes and when.
struct Reply {
  std::vector<unsigned char> bytes;
  int delay_ms = 0;      // before the first byte
  int gap_ms = 0;        // between further bytes
  bool hang_up = false;  // close the line instead of answering
};

class CommandParser {
 public:
  // Takes one byte; returns a command once its last byte has come.
  std::optional<Command> Feed(unsigned char byte);
  bool Partial() const { return !pending_.empty(); }
  void Drop() { pending_.clear(); }

 private:
  std::vector<unsigned char> pending_;
};

class Device {
 public:
  explicit Device(const SimOptions& options) : options_(options) {}
  Image& image() { return image_; }
  // Carries out a command and says what to answer; counts the commands for
  // the quiet and hang-up options.
  Reply Handle(const Command& command);

 private:
  std::optional<unsigned char> Answer(const Command& command);
  const SimOptions& options_;
  Image image_{};
  long handled_ = 0;
};

}  // namespace qt77sim
