// The lock-step client, as plain as a client can be.
#include "support/lock_step_client.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace qt77::test {

void Script::Add(std::string command) {
  lengths.push_back(static_cast<int>(command.size()));
  bytes += command;
  // Q is sent without waiting for an answer, so it is left out of the count that LockStep's result
  // can be compared with.
  if (command != "Q") ++replies;
}

// A negative value leaves the value byte off, as R needs. W to 300 with value 1 becomes 'W', 1,
// 44, 1.
void Script::AddAddressed(char letter, int address, int value) {
  std::string c{letter, static_cast<char>(address / 256), static_cast<char>(address % 256)};
  if (value >= 0) c.push_back(static_cast<char>(value));
  Add(c);
}

void AddWrite(Script& s) {
  s.Add("K");
  for (int a = 0; a < 512; ++a) s.AddAddressed('W', a, 0);
  s.Add("S");
  s.AddQuiet();
}

void AddRead(Script& s) {
  for (int a = 0; a < 512; ++a) s.AddAddressed('R', a);
  s.AddQuiet();
}

// Expected replies are 1 + 512 = 513 without a change, and 513 + 3 + 512 = 1028 with one.
Script OnlyChangesScript(bool one_changed) {
  Script s;
  s.Add("E");
  AddRead(s);
  if (one_changed) {
    s.Add("K");
    s.AddAddressed('W', 300, 1);
    s.Add("S");
    s.AddQuiet();
    AddRead(s);
  }
  s.Add("Q");
  return s;
}

// Stops at the first thing out of step, so a result below script.replies tells how far the run
// got. The reply's value is not compared, only its arrival within a second.
int LockStep(const std::string& device, const Script& script) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  cfsetspeed(&t, B9600);
  tcsetattr(fd, TCSANOW, &t);
  int answered = 0;
  const char* command = script.bytes.data();
  // The commands hold zero bytes, so the lengths alone mark where each one ends in script.bytes.
  for (const int length : script.lengths) {
    pollfd p = {fd, POLLIN, 0};
    if (length == 0) {
      if (poll(&p, 1, kClientQuietMs) != 0) break;
      continue;
    }
    if (write(fd, command, static_cast<size_t>(length)) != length) break;
    // Looked at before the pointer moves on to the next command.
    const bool closing = command[0] == 'Q';
    command += length;
    if (closing) continue;
    unsigned char byte = 0;
    if (poll(&p, 1, 1000) != 1 || read(fd, &byte, 1) != 1) break;
    ++answered;
  }
  close(fd);
  return answered;
}

}  // namespace qt77::test
