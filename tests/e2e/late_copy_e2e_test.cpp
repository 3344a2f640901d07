// A device that answers one R of the backup read twice, the copy 1 to 30 ms
// late, on the command line's download and the menu's D with backup: the
// backup read ends with the quiet window, so a copy that lands in it fails
// the download before anything is written, and no write ever follows a
// backup that is not the device's image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command.h"
#include "device/engine.h"
#include "platform/posix/posix_serial.h"
#include "support/cli_run.h"
#include "support/pty_app.h"
#include "support/session_fixture.h"
#include "support/sim_process.h"
#include "tui/transfers/transfer.h"

namespace qt77::test {
namespace {

enum class Face { CommandLine, Menu };

struct LateCopyCase {
  Face face;
  int address;
  int gap_ms;
};

void PrintTo(const LateCopyCase& c, std::ostream* os) {
  *os << (c.face == Face::Menu ? "menu" : "cli") << c.address << "gap" << c.gap_ms;
}

// Every address holds a value of its own, so a backup one byte off shows.
std::string DeviceImage() {
  std::string image(512, '\0');
  for (int a = 0; a < 512; ++a) image[static_cast<size_t>(a)] = static_cast<char>(a * 7 + 3);
  return image;
}

// The backup the face kept, or empty. The files are memory files; only the
// line to the simulator is real.
std::string RunFace(const LateCopyCase& c, const std::string& device) {
  if (c.face == Face::CommandLine) {
    MemoryFileStore files;
    files.files["new.cfg"] = std::string(512, '\0');
    const CliRun r =
        RunCli({"download", "new.cfg", "-p", device, "--backup", "old.cfg", "--no-verify"}, files);
    EXPECT_EQ(r.code, kExitDevice) << r.err;
    return files.files["old.cfg"];
  }
  PosixSerialPort port;
  SessionFixture fixture(port);
  fixture.session.com1_device = device;
  fixture.session.transfers.backup = true;
  fixture.session.jobs.backup_folder = "backups";
  fixture.terminal.Type("   ");
  DownloadConfig(fixture.session);
  EXPECT_EQ(fixture.terminal.beeps(), 1) << "the data error";
  for (const auto& [name, bytes] : fixture.files.files) {
    if (name.rfind("backups/", 0) == 0) return bytes;
  }
  return "";
}

class LateCopy : public ::testing::TestWithParam<LateCopyCase> {};

TEST_P(LateCopy, NothingIsWrittenAfterABackupThatIsNotTheDevicesImage) {
  const LateCopyCase& c = GetParam();
  TempDir dir;
  WriteWholeFile(dir.File("device.bin"), DeviceImage());
  SimProcess sim(QT77_SIM_BIN,
                 {"--load", dir.File("device.bin"), "--double-at", std::to_string(c.address),
                  "--double-gap", std::to_string(c.gap_ms), "--trace", dir.File("trace")});
  ASSERT_FALSE(sim.device().empty());
  const std::string backup = RunFace(c, sim.device());
  EXPECT_EQ(sim.Stop(), 0);
  bool written = false;
  for (const std::string& line : Lines(ReadWholeFile(dir.File("trace"))))
    written = written || line == "K" || line.rfind("W ", 0) == 0;
  // A copy that comes within the quiet window is always caught there. Only
  // one of the last reply that comes later than the window can let the
  // download go on, and then every byte of the backup came before it. (A
  // simulator slowed by a busy machine sends a copy late, hence the margin.)
  const bool within_window = c.address != 511 || c.gap_ms + 15 < kQuietWindowMs;
  if (within_window) {
    EXPECT_FALSE(written) << "the device was written";
  }
  if (written) {
    EXPECT_EQ(backup, DeviceImage()) << "written after a backup one byte off";
  }
}

std::vector<LateCopyCase> Cases() {
  std::vector<LateCopyCase> cases;
  for (const Face face : {Face::CommandLine, Face::Menu}) {
    for (const int address : {0, 300, 510, 511}) {
      for (const int gap : {1, 2, 5, 10, 15, 20, 25, 30}) cases.push_back({face, address, gap});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, LateCopy, ::testing::ValuesIn(Cases()), [](const auto& info) {
  const LateCopyCase& c = info.param;
  return std::string(c.face == Face::Menu ? "Menu" : "Cli") + "At" + std::to_string(c.address) +
         "Gap" + std::to_string(c.gap_ms);
});

}  // namespace
}  // namespace qt77::test
