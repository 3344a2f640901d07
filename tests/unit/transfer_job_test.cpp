// The transfer policy over a fake device and memory files: which addresses a
// download writes, where the old image goes or why it did not, the upload's
// saved image, and the one hook every finished transfer passes through.
#include "jobs/transfer_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/fake_clock.h"
#include "support/fake_serial.h"
#include "support/memory_files.h"

namespace qt77::test {
namespace {

size_t Writes(const FakeSerialPort& port) {
  return static_cast<size_t>(std::count_if(port.commands.begin(), port.commands.end(),
                                           [](const SentCommand& c) { return c.letter() == 'W'; }));
}

class TransferJob : public ::testing::Test {
 protected:
  TransferJob() {
    setup.backup_folder = "state/backups";
    setup.finished = [this](const TransferRequest& request, const TransferReport& report) {
      finished.push_back({request.port, Succeeded(report)});
    };
    download.kind = TransferKind::Download;
    download.port = "/dev/ttyUSB0";
    download.image[300] = 0x42;  // the device holds zeros
    download.choices = {true, true, 50};
  }
  TransferReport Run(const TransferRequest& request) {
    return RunJob(port, {files, clock, setup}, request);
  }

  FakeClock clock;
  FakeSerialPort port{clock};
  MemoryFileStore files;
  JobSetup setup;
  TransferRequest download;
  std::vector<std::pair<std::string, bool>> finished;  // port, succeeded
};

// Only what differs is written when both reads are made, unless all is asked for;
// without one of them every address is written.
TEST_F(TransferJob, TheOnlyChangesRuleDecidesWhatIsWritten) {
  const struct {
    bool backup, verify, write_all;
    size_t writes;
  } cases[] = {{true, true, false, 1},
               {true, true, true, 512},
               {true, false, false, 512},
               {false, true, false, 512}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.backup << c.verify << c.write_all);
    port.image = {};
    port.commands.clear();
    download.choices.backup = c.backup;
    download.choices.verify = c.verify;
    download.write_all = c.write_all;
    const TransferReport report = Run(download);
    EXPECT_TRUE(Succeeded(report));
    EXPECT_EQ(Writes(port), c.writes);
    EXPECT_EQ(report.verified, c.verify);
    EXPECT_EQ(!report.backup.empty(), c.backup);
  }
}

// A backup that cannot be kept is a typed failure and nothing is written,
// whether the folder is missing or the named file cannot be saved.
TEST_F(TransferJob, ABackupNotKeptWritesNothingAndSaysWhy) {
  setup.backup_folder = "";
  TransferReport report = Run(download);
  ASSERT_TRUE(report.backup_not_kept);
  EXPECT_EQ(report.backup_not_kept->error.code, FileError::Code::NotKept);
  EXPECT_EQ(report.backup_not_kept->error.Message(), "no state folder (HOME is not set)");
  EXPECT_FALSE(report.failure);
  EXPECT_EQ(Writes(port), 0u);

  download.backup_file = "old.cfg";
  files.folders.insert("old.cfg");
  report = Run(download);
  ASSERT_TRUE(report.backup_not_kept);
  EXPECT_EQ(report.backup_not_kept->error.code, FileError::Code::CannotWrite);
  EXPECT_EQ(FileFailureOf(report), &report.backup_not_kept->error);
  EXPECT_EQ(Writes(port), 0u);
  EXPECT_EQ(port.image[300], 0);
}

TEST_F(TransferJob, AnUploadSavesWhatItReadOrSaysWhyNot) {
  port.image[5] = 7;
  TransferRequest upload;
  upload.port = "/dev/ttyUSB1";
  upload.save_to = "got.cfg";
  EXPECT_TRUE(Succeeded(Run(upload)));
  ASSERT_EQ(files.files["got.cfg"].size(), 512u);
  EXPECT_EQ(files.files["got.cfg"][5], 7);

  files.folders.insert("dir.cfg");
  upload.save_to = "dir.cfg";
  const TransferReport report = Run(upload);
  ASSERT_TRUE(report.not_saved);
  EXPECT_FALSE(Succeeded(report));
  EXPECT_EQ(report.read[5], 7) << "the image read is still in the report";
}

// Every transfer, done or failed, passes through the hook once, after the
// port is closed.
TEST_F(TransferJob, EveryFinishedTransferPassesThroughTheHook) {
  setup.finished = [this](const TransferRequest& request, const TransferReport& report) {
    EXPECT_FALSE(port.is_open());
    finished.push_back({request.port, Succeeded(report)});
  };
  Run(download);
  port.open_failures = -1;
  TransferRequest verify;
  verify.kind = TransferKind::Verify;
  verify.port = "/dev/ttyUSB2";
  verify.open_attempts = 3;
  const TransferReport report = Run(verify);
  ASSERT_TRUE(report.failure);
  EXPECT_EQ(port.devices_tried.size(), 4u) << "one open, then the request's three";
  const std::vector<std::pair<std::string, bool>> expected = {{"/dev/ttyUSB0", true},
                                                              {"/dev/ttyUSB2", false}};
  EXPECT_EQ(finished, expected);
}

}  // namespace
}  // namespace qt77::test
