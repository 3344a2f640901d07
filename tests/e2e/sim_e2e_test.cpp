// The simulator's own command line: its version and the mode of the image
// file it saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "support/pty_app.h"
#include "support/sim_process.h"

namespace qt77::test {
namespace {

std::string Output(const std::string& command) {
  FILE* f = popen(command.c_str(), "r");
  std::string out;
  char buf[256];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  pclose(f);
  return out;
}

TEST(SimE2E, VersionAndTheSavedFilesModeFollowTheUmask) {
  EXPECT_EQ(Output(std::string(QT77_SIM_BIN) + " --version"), "qt77-sim 4.20\n");
  TempDir dir;
  const mode_t old_mask = umask(027);  // the simulator inherits it
  SimProcess sim(QT77_SIM_BIN, {"--save", dir.File("image.bin")});
  umask(old_mask);
  ASSERT_FALSE(sim.device().empty());
  EXPECT_EQ(sim.Stop(), 0);
  struct stat st {};
  ASSERT_EQ(stat(dir.File("image.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace qt77::test
