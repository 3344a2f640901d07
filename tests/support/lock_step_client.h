// A minimal lock-step client for the benchmarks: each command written, one
// poll, one read, with the program's quiet window after each phase; what
// the program's transfers are measured against.
#pragma once

#include <string>
#include <vector>

namespace qt77::test {

// The quiet window the program keeps after the last reply of a phase.
inline constexpr int kClientQuietMs = 25;

// The commands a client sends, in order; an entry of length 0 is the quiet
// window, one poll that must time out.
struct Script {
  std::string bytes;
  std::vector<int> lengths;
  int replies = 0;
  void Add(std::string command);
  void AddQuiet() { lengths.push_back(0); }
  void AddAddressed(char letter, int address, int value = -1);
};

// K, W 0..511 of zeros, S and the quiet window.
void AddWrite(Script& s);
// R 0..511 and the quiet window.
void AddRead(Script& s);
// E, the backup read, then the changed address between K and S and the
// read-back, or nothing when nothing changed; then Q.
Script OnlyChangesScript(bool one_changed);

// Runs `script` on `device` at 9600 baud; the replies that came, -1 when the
// device cannot be opened.
int LockStep(const std::string& device, const Script& script);

}  // namespace qt77::test
