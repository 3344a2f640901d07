// D's opt-in checks against the simulator: the device's configuration saved
// to the backup folder before writing, and read back after "S"; a device that
// keeps a different byte ends the download like a failed step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_app.h"
#include "support/sim_process.h"

namespace qt77::test {
namespace {

constexpr int kTimeout = 10000;

// The letters of the trace's commands, runs of R or W counted: "E R512 K".
std::string Outline(const std::vector<std::string>& trace) {
  std::string out;
  for (size_t i = 0; i < trace.size();) {
    size_t j = i;
    while (j < trace.size() && trace[j][0] == trace[i][0]) ++j;
    out += (out.empty() ? "" : " ") + trace[i].substr(0, 1);
    if (j - i > 1) out += std::to_string(j - i);
    i = j;
  }
  return out;
}

struct Rig {
  explicit Rig(std::vector<std::string> sim_options) {
    WriteWholeFile(dir.File("device.bin"), std::string(512, '\xff'));
    sim_options.insert(sim_options.end(), {"--load", dir.File("device.bin"), "--trace",
                                           dir.File("trace"), "--save", dir.File("after.bin")});
    sim = std::make_unique<SimProcess>(QT77_SIM_BIN, sim_options);
  }
  std::unique_ptr<PtyApp> Start(std::vector<std::string> args) {
    args.insert(args.begin(), {QT77_CONFIG_BIN, "--com1", sim->device()});
    PtyOptions o;
    o.working_directory = dir.path();
    o.env = {"XDG_CONFIG_HOME=" + dir.File("config"), "XDG_STATE_HOME=" + dir.File("state")};
    auto p = std::make_unique<PtyApp>(args, o);
    EXPECT_TRUE(p->WaitForMainMenu(kTimeout)) << p->Dump();
    return p;
  }
  std::string Trace() {
    sim->Stop();
    return Outline(Lines(ReadWholeFile(dir.File("trace"))));
  }
  TempDir dir;
  std::unique_ptr<SimProcess> sim;
};

TEST(DownloadChecksE2E, BackupThenWriteThenVerify) {
  Rig rig({});
  auto p = rig.Start({"--backup", "--verify"});
  p->Key("d");
  ASSERT_TRUE(p->WaitForText(5, " (PRESS ANY KEY) ", kTimeout)) << p->Dump();
  EXPECT_NE(p->Row(3).find(" VERIFYING CONFIG"), std::string::npos) << p->Dump();
  EXPECT_NE(p->Row(4).find("100 %"), std::string::npos) << p->Dump();
  p->Key(" ");
  ASSERT_TRUE(p->WaitForMainMenu(kTimeout)) << p->Dump();
  EXPECT_EQ(rig.Trace(), "E R512 K W512 S R512 Q");
  const std::vector<std::string> found = FilesIn(rig.dir.File("state/qt77-config/backups"));
  const std::vector<std::filesystem::path> backups(found.begin(), found.end());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].filename().string().rfind("pts-", 0), 0u) << "named after the port";
  EXPECT_EQ(ReadWholeFile(backups[0]), std::string(512, '\xff')) << "the device as it was";
}

// Verify chosen in the settings file; the device ignores the write of 211.
TEST(DownloadChecksE2E, AMismatchFailsTheDownloadAndNamesTheAddress) {
  Rig rig({"--stuck-at", "211"});
  std::filesystem::create_directories(rig.dir.File("config/qt77-config"));
  WriteWholeFile(rig.dir.File("config/qt77-config/config.toml"), "verify = true\n");
  auto p = rig.Start({});
  p->Key("d");
  ASSERT_TRUE(p->WaitForText(4, " DATA INCORRECT! ", kTimeout)) << p->Dump();
  p->Key(" ");
  ASSERT_TRUE(p->WaitForMainMenu(kTimeout)) << p->Dump();
  EXPECT_NE(p->Row(25).find("verify: 1 byte differs, first at 211"), std::string::npos)
      << p->Dump();
  EXPECT_EQ(rig.Trace(), "E K W512 S R512") << "no Q after a failed step";
}

}  // namespace
}  // namespace qt77::test
