// D's opt-in checks over the fake port: the backup is read and kept before
// anything is written, and a read-back that differs fails like a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <vector>

#include "storage/kept_image.h"
#include "support/link_rig.h"
#include "tui/transfers/transfer.h"

namespace qt77::test {
namespace {

// Repeats in a row collapse to one letter, so a backup made of many R commands shows as a single
// R. A letter that comes back after a different one is listed again, which keeps the order of the
// phases visible.
std::string Letters(const FakeSerialPort& port) {
  std::string letters;
  for (const SentCommand& c : port.commands) {
    if (letters.empty() || letters.back() != c.letter()) letters.push_back(c.letter());
  }
  return letters;
}

class DownloadChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.terminal.Type("abcd");
    s.jobs.backup_folder = "state/backups";
    for (size_t a = 0; a < rig.port.image.size(); ++a) rig.port.image[a] = 0xA5;
    // An edit, which only a download that succeeds makes kept.
    s.model.working[kTypematicSettings] = 44;
  }
  // The files kept in the backup folder.
  std::vector<std::filesystem::path> Backups() const {
    std::vector<std::filesystem::path> found;
    for (const auto& [name, bytes] : rig.files.files) {
      if (std::filesystem::path(name).parent_path() == "state/backups") found.emplace_back(name);
    }
    return found;
  }
  LinkRig rig;
  Session& s = rig.session;
};

TEST_F(DownloadChecks, TheBackupIsKeptBeforeTheWrite) {
  s.transfers.backup = true;
  DownloadConfig(s);
  EXPECT_EQ(Letters(rig.port), "ERKWSQ");
  const std::vector<std::filesystem::path> kept = Backups();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].filename().string().rfind("com1-", 0), 0u) << kept[0];
  EXPECT_EQ(rig.files.files[kept[0].string()], std::string(512, '\xA5'));
  EXPECT_EQ(kept[0].filename(), KeptImageName("com1-", FakeClock::kStart)) << "named by the clock";
  EXPECT_FALSE(HasUnsavedWork(s));
}

TEST_F(DownloadChecks, ABackupThatCannotBeReadWritesNothing) {
  s.transfers.backup = true;
  rig.port.respond = [](const SentCommand& c) -> std::optional<Reply> {
    if (c.letter() == 'R' && c.address() == 5) return Reply{};
    return std::nullopt;
  };
  DownloadConfig(s);
  EXPECT_EQ(Letters(rig.port), "ER");
  ASSERT_EQ(rig.terminal.at_beeps.size(), 1u);
  EXPECT_EQ(rig.terminal.at_beeps[0][0], " SAVING DEVICE   ");
  EXPECT_TRUE(Backups().empty());
}

// The folder's name is the locale's; the notice line shows code page 437.
TEST_F(DownloadChecks, ABackupFolderThatCannotBeMadeIsNamedInTheScreensCodePage) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  rig.files.files["state/caf\xc3\xa9"] = "";
  s.jobs.backup_folder = "state/caf\xc3\xa9/backups";
  s.transfers.backup = true;
  const std::string notice = DownloadConfig(s).notice;
  std::setlocale(LC_CTYPE, before.c_str());
  EXPECT_EQ(Letters(rig.port), "ER");
  const std::string end = "/caf\x82: Not a directory";
  ASSERT_GE(notice.size(), end.size()) << notice;
  EXPECT_EQ(notice.substr(notice.size() - end.size()), end);
}

TEST_F(DownloadChecks, AReadBackThatDiffersFailsWithoutQ) {
  s.transfers.verify = true;
  rig.port.respond = [](const SentCommand& c) -> std::optional<Reply> {
    if (c.letter() == 'R' && c.address() == 300) return Reply{{1, 0x5A}};
    return std::nullopt;
  };
  const CommandEnd end = DownloadConfig(s);
  EXPECT_EQ(Letters(rig.port), "EKWSR");
  ASSERT_EQ(rig.terminal.at_beeps.size(), 1u);
  EXPECT_EQ(rig.terminal.at_beeps[0][0], " VERIFYING CONFIG");
  ASSERT_EQ(rig.terminal.at_keys.size(), 1u);
  EXPECT_EQ(rig.terminal.at_keys[0][1], " DATA INCORRECT! ");
  EXPECT_EQ(end.notice, "verify: 1 byte differs, first at 300");
  EXPECT_TRUE(HasUnsavedWork(s));
}

// With both checks on, D writes only what differs from the backup read, and
// nothing (keeping no backup) when the device already holds the image.
TEST_F(DownloadChecks, WithBothChecksOnlyWhatDiffersIsWritten) {
  s.transfers.backup = s.transfers.verify = true;
  rig.port.image = EncodedConfiguration(s.model);
  rig.port.image[200] ^= 1;
  DownloadConfig(s);
  EXPECT_EQ(Letters(rig.port), "ERKWSRQ");
  size_t writes = 0;
  for (const SentCommand& c : rig.port.commands) writes += c.letter() == 'W' ? 1 : 0;
  EXPECT_EQ(writes, 1u);
  EXPECT_EQ(Backups().size(), 1u);
  EXPECT_FALSE(HasUnsavedWork(s));

  rig.port.commands.clear();
  rig.terminal.Type("a");
  DownloadConfig(s);
  EXPECT_EQ(Letters(rig.port), "ERQ") << "the device already holds the image";
  EXPECT_EQ(Backups().size(), 1u) << "no new backup";
}

// D passes through the one place every transfer ends in: a board known by
// its adapter's serial number keeps its backup under that number, and the
// history and the log get the same record.
TEST_F(DownloadChecks, ABoardsBackupAndRecordGoByItsAdapter) {
  s.transfers.backup = true;
  s.jobs.board = [](const std::string& port) {
    return BoardIdentity{"/dev/serial/by-id/usb-A", port == "/dev/com1" ? "A10K3T9Q" : "",
                         "0403:6001"};
  };
  rig.files.folders.insert("state");
  s.jobs.history.file = "state/history.jsonl";
  s.jobs.history.log = "bench.log";
  DownloadConfig(s);
  const std::vector<std::filesystem::path> kept = Backups();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].filename(), KeptImageName("A10K3T9Q-", FakeClock::kStart));
  const std::string record = rig.files.files["state/history.jsonl"];
  EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1);
  EXPECT_NE(record.find("\"kind\":\"download\",\"port\":\"/dev/com1\""), std::string::npos)
      << record;
  EXPECT_NE(record.find("\"serial\":\"A10K3T9Q\""), std::string::npos) << record;
  EXPECT_NE(record.find("\"result\":\"ok\""), std::string::npos) << record;
  EXPECT_EQ(rig.files.files["bench.log"], record);
}

// A record that cannot be kept fails nothing, and the notice line says so.
TEST_F(DownloadChecks, ARecordNotKeptIsSaidOnTheNoticeLine) {
  rig.files.files["state"] = "a file where the state folder should be";
  s.jobs.history.file = "state/history.jsonl";
  const CommandEnd end = DownloadConfig(s);
  EXPECT_EQ(Letters(rig.port), "EKWSQ");
  EXPECT_FALSE(HasUnsavedWork(s)) << "the download itself succeeded";
  EXPECT_EQ(end.notice, "state/history.jsonl: record not kept");
}

}  // namespace
}  // namespace qt77::test
