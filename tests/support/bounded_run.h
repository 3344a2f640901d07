// Runs a piece of a test in a child process held to a time limit and a
// memory limit, so that a hang or a runaway allocation fails that one case
// (the child is killed) instead of the whole test run. The limits are
// generous: only a hang or a flood breaks them, never a slow machine.
#pragma once

#include <functional>
#include <string>

namespace qt77::test {

// AddressSanitizer reserves terabytes of address space for its shadow, so
// under it (make test-sanitize, whose programs are built the same way) the
// memory limit is not set: the sanitizer watches the memory itself.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCapped = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceCapped = false;
#else
inline constexpr bool kAddressSpaceCapped = true;
#endif
#else
inline constexpr bool kAddressSpaceCapped = true;
#endif

struct Limits {
  int seconds = 10;     // wall time, until the child is killed
  int megabytes = 256;  // address space the child may add to what it had
};

struct BoundedEnd {
  bool in_time = false;  // the child ended before the time limit
  int exit_code = -1;    // its exit code; -1 when a signal ended it
  int signal = 0;        // the signal that ended it
  long peak_kb = 0;      // its largest resident size
  // "exit 0", "killed after 10 s", "signal 6 (out of its 256 MB?)".
  std::string Said(const Limits& limits) const;
};

// Runs `body` in a child; its return value is the child's exit code.
BoundedEnd RunBounded(const Limits& limits, const std::function<int()>& body);

}  // namespace qt77::test
