// The simulated device's commands and replies.
#include "device.h"

#include <cstdio>

namespace qt77sim {

namespace {
// Bytes a command takes, its letter included; 0 for a byte that starts none.
size_t CommandLength(unsigned char letter) {
  switch (letter) {
    case 'E':
    case 'K':
    case 'S':
    case 'Q':
      return 1;
    case 'R':
      return 3;
    case 'W':
      return 4;
    default:
      return 0;
  }
}
}  // namespace

std::string Command::Trace() const {
  char text[32];
  if (letter == 'R' || letter == 'W') {
    std::snprintf(text, sizeof text, "%c %d %d", letter, address / 256, address % 256);
    std::string line = text;
    if (letter == 'W') line += " " + std::to_string(value);
    return line;
  }
  if (letter == 0) {
    std::snprintf(text, sizeof text, "? 0x%02X", value);
    return text;
  }
  return std::string(1, letter);
}

// The first byte held settles the length, so W, 0, 3, 17 gives nothing three times and then
// address 3 with value 17. The buffer is emptied with each result, and the next byte starts a new
// command.
std::optional<Command> CommandParser::Feed(unsigned char byte) {
  pending_.push_back(byte);
  const size_t length = CommandLength(pending_[0]);
  if (length == 0) {
    pending_.clear();
    return Command{0, -1, byte};
  }
  if (pending_.size() < length) return std::nullopt;
  Command c{static_cast<char>(pending_[0]), -1, -1};
  // High byte first, wrapped to the image size: bytes 3 and 5 make 773, which becomes 261. Answer
  // indexes the image with this and makes no range check of its own.
  if (length >= 3) c.address = (pending_[1] * 256 + pending_[2]) % kImageSize;
  if (length == 4) c.value = pending_[3];
  pending_.clear();
  return c;
}

std::optional<unsigned char> Device::Answer(const Command& c) {
  switch (c.letter) {
    case 'E':
      return static_cast<unsigned char>(options_.reply_e);
    case 'R':
      return image_[static_cast<size_t>(c.address)];
    case 'K':
      return static_cast<unsigned char>(options_.reply_k);
    case 'W':
      if (c.address != options_.stuck_at) {
        image_[static_cast<size_t>(c.address)] = static_cast<unsigned char>(c.value);
      }
      return static_cast<unsigned char>(options_.reply_w);
    case 'S':
      return static_cast<unsigned char>(options_.reply_s);
    default:
      return std::nullopt;  // Q and unknown bytes get no answer
  }
}

Reply Device::Handle(const Command& c) {
  Reply reply;
  // An unknown byte returns before the count, so it uses up none of the quiet or hang-up
  // allowance.
  if (c.letter == 0) return reply;
  const long index = handled_++;
  // index starts at 0, so a hangup_after of 2 answers two commands and hangs up on the third.
  // Tested before quiet_after, so a line gone quiet can still hang up.
  if (options_.hangup_after >= 0 && index >= options_.hangup_after) {
    reply.hang_up = true;
    return reply;
  }
  // Returning before Answer means that a W is no longer stored once the device is quiet.
  if (options_.quiet_after >= 0 && index >= options_.quiet_after) return reply;
  const std::optional<unsigned char> answer = Answer(c);
  if (!answer) return reply;
  reply.bytes.push_back(*answer);
  if (c.letter == 'E') reply.delay_ms = options_.ping_delay_ms;
  // The letter test matters because E, K and S carry address -1, which is also the default of
  // double_at.
  if ((c.letter == 'R' || c.letter == 'W') && c.address == options_.double_at) {
    reply.bytes.push_back(*answer);
    reply.gap_ms = options_.double_gap_ms;
  }
  return reply;
}

}  // namespace qt77sim
