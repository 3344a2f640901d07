// The crash handlers write the terminal's reset sequences even when the
// program dies of a stack overflow, because they run on a stack of their own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <string>

#include "platform/posix/signals.h"

#if defined(__SANITIZE_ADDRESS__)
#define QT77_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QT77_ASAN 1
#endif
#endif

namespace qt77 {
namespace {

// Recurses until the stack runs out (long before `limit`); the volatile
// buffer keeps each frame.
int Deeper(int n, int limit) {
  if (n >= limit) return 0;
  volatile char frame[1024];
  frame[0] = static_cast<char>(n);
  return Deeper(n + 1, limit) + frame[0];
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  return text;
}

TEST(CrashRestore, AStackOverflowStillWritesTheResetSequences) {
#ifdef QT77_ASAN
  GTEST_SKIP() << "the address sanitizer takes stack overflows itself";
#endif
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    TerminalRestore restore;
    restore.Arm("RESET");
    _exit(Deeper(0, std::numeric_limits<int>::max()));
  }
  close(out[1]);
  const std::string written = ReadAll(out[0]);
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
  EXPECT_EQ(written, "RESET");
}

}  // namespace
}  // namespace qt77
