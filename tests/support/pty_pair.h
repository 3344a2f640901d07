// A pseudo-terminal whose far side the test holds; the near side is the
// port under test.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace qt77::test {

struct Pty {
  Pty() {
    int slave = -1;
    char name[128];
    EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    close(slave);
    path = name;
  }
  ~Pty() { close(master); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  int master = -1;
  std::string path;
};

}  // namespace qt77::test
