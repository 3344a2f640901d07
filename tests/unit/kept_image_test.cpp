// Backups kept in bounds: a port's newest backups stay, its oldest go, the
// one just written is never removed, and nothing of another port or name is
// touched.
#include "storage/kept_image.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/memory_files.h"
#include "support/sheet_models.h"

namespace qt77::test {
namespace {

std::set<std::string> NamesIn(MemoryFileStore& files, const std::string& folder) {
  const std::vector<std::string> names = files.FilesIn(folder);
  return {names.begin(), names.end()};
}

// The local time of a name, so that the test does not depend on the zone.
std::time_t At(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// Older backups of ttyUSB0, in the order they were taken, and files that are
// not its backups.
const char* const kOlder[] = {
    "ttyUSB0-2026-12-20T09-00-00.cfg",   "ttyUSB0-2026-12-21T09-00-00.cfg",
    "ttyUSB0-2026-12-21T09-00-00-2.cfg", "ttyUSB0-2026-12-21T09-00-00-10.cfg",
    "ttyUSB0-2026-12-22T09-00-00.cfg",
};
const char* const kOthers[] = {
    "ttyUSB1-2026-12-01T09-00-00.cfg",   "ttyUSB0-notes.cfg",
    "ttyUSB0-2026-12-01T09-00-00.txt",   "unsaved-2026-12-01T09-00-00.cfg",
    "ttyUSB0-2026-12-01T09-00-00-x.cfg",
};

TEST(KeptImage, APortsOldestBackupsGoTheNewestAndTheOneJustWrittenStay) {
  const struct {
    int kept;
    std::time_t when;
    const char* written;
    std::set<std::string> older_left;
  } cases[] = {
      {3,
       At(2026, 12, 23, 14, 5, 9),
       "ttyUSB0-2026-12-23T14-05-09.cfg",
       {"ttyUSB0-2026-12-22T09-00-00.cfg", "ttyUSB0-2026-12-21T09-00-00-10.cfg"}},
      {1, At(2026, 12, 23, 14, 5, 9), "ttyUSB0-2026-12-23T14-05-09.cfg", {}},
      {50, At(2026, 12, 23, 14, 5, 9), "ttyUSB0-2026-12-23T14-05-09.cfg",
       std::set<std::string>(std::begin(kOlder), std::end(kOlder))},
      // The clock went back: the new one is the oldest, and stays all the same.
      {2,
       At(2026, 12, 1, 0, 0, 0),
       "ttyUSB0-2026-12-01T00-00-00.cfg",
       {"ttyUSB0-2026-12-22T09-00-00.cfg"}},
      // The same second as a kept one: it takes the next free number.
      {2,
       At(2026, 12, 22, 9, 0, 0),
       "ttyUSB0-2026-12-22T09-00-00-2.cfg",
       {"ttyUSB0-2026-12-22T09-00-00.cfg"}},
  };
  // The folder looked at by the port itself, or as listed for a command.
  for (const bool listed : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(listed ? "listed once" : "looked at");
      MemoryFileStore files;
      const std::string folder = "state/backups";
      for (const char* name : kOlder) files.files[folder + "/" + name] = "old";
      for (const char* name : kOthers) files.files[folder + "/" + name] = "other";
      BackupListing listing(files, folder);
      const ImageBytes image{1, 2, 3};
      const KeptImage kept = KeepBackupImage(files, folder, {"ttyUSB0"}, image, c.when, c.kept,
                                             listed ? &listing : nullptr);
      ASSERT_EQ(kept.error, std::nullopt) << c.kept;
      EXPECT_EQ(kept.note, "") << c.kept;
      EXPECT_EQ(kept.path, folder + "/" + c.written) << c.kept;
      std::set<std::string> expected = c.older_left;
      expected.insert(c.written);
      expected.insert(std::begin(kOthers), std::end(kOthers));
      EXPECT_EQ(NamesIn(files, folder), expected) << c.kept;
      EXPECT_EQ(files.files[kept.path], FileBytes(image));
    }
  }
}

// The store that counts how often a folder is listed.
struct CountingFiles : MemoryFileStore {
  int listings = 0;
  std::vector<std::string> FilesIn(const std::string& folder) override {
    ++listings;
    return MemoryFileStore::FilesIn(folder);
  }
};

// Many ports' backups, kept for one command: one look at the folder, and
// each port keeps its own newest (ttyUSB1 is no prefix of ttyUSB10's).
TEST(KeptImage, ThePortsOfOneCommandLookAtTheFolderOnce) {
  CountingFiles files;
  const std::string folder = "backups";
  const std::vector<std::string> ports = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB10"};
  for (const std::string& port : ports) {
    for (const char* day : {"20", "21", "22"})
      files.files[folder + "/" + PortFileStem(port) + "-2026-12-" + day + "T09-00-00.cfg"] = "old";
  }
  BackupListing listing(files, folder);
  for (const std::string& port : ports) {
    const KeptImage kept = KeepBackupImage(files, folder, {PortFileStem(port)}, ImageBytes{},
                                           At(2026, 12, 23, 14, 5, 9), 2, &listing);
    EXPECT_EQ(kept.error, std::nullopt) << port;
  }
  EXPECT_EQ(files.listings, 1);
  std::set<std::string> expected;
  for (const std::string& port : ports) {
    expected.insert(PortFileStem(port) + "-2026-12-22T09-00-00.cfg");
    expected.insert(PortFileStem(port) + "-2026-12-23T14-05-09.cfg");
  }
  EXPECT_EQ(NamesIn(files, folder), expected);
}

TEST(KeptImage, AFolderThatCannotBeMadeKeepsNothingAndRemovesNothing) {
  MemoryFileStore files;
  files.files["file"] = "";
  files.files["file/ttyUSB0-2026-12-20T09-00-00.cfg"] = "old";
  const KeptImage kept = KeepBackupImage(files, "file/backups", {"ttyUSB0"}, ImageBytes{}, 0, 1);
  EXPECT_EQ(kept.path, "");
  ASSERT_TRUE(kept.error);
  EXPECT_EQ(kept.error->Message(), "file: Not a directory");
  EXPECT_EQ(files.files.size(), 2u);
}

// A backup that cannot be removed leaves a note; the new one is kept.
TEST(KeptImage, AnOldBackupThatStaysIsNoted) {
  MemoryFileStore files;
  const std::string old = "backups/ttyUSB0-2026-12-20T09-00-00.cfg";
  files.files[old] = "old";
  files.undeletable.insert(old);
  const KeptImage kept =
      KeepBackupImage(files, "backups", {"ttyUSB0"}, ImageBytes{}, At(2026, 12, 23, 14, 5, 9), 1);
  EXPECT_EQ(kept.error, std::nullopt);
  EXPECT_EQ(kept.path, "backups/ttyUSB0-2026-12-23T14-05-09.cfg");
  EXPECT_EQ(kept.note, "an old backup was not removed: " + old + ": Permission denied");
  EXPECT_EQ(files.files[old], "old");
}

// A board is known by its adapter's serial number wherever it is plugged
// in; the backups its port was named by before count among its own.
TEST(KeptImage, ABoardsBackupsGoByItsSerialNumberAndItsPortsOldNamesCount) {
  MemoryFileStore files;
  const std::string folder = "backups";
  files.files[folder + "/ttyUSB0-2026-12-20T09-00-00.cfg"] = "by port";
  files.files[folder + "/A10K3T9Q-2026-12-21T09-00-00.cfg"] = "by board";
  files.files[folder + "/B7-2026-12-19T09-00-00.cfg"] = "another board";
  const KeptImage kept = KeepBackupImage(files, folder, {"A10K3T9Q", "ttyUSB0"}, ImageBytes{},
                                         At(2026, 12, 23, 14, 5, 9), 2);
  EXPECT_EQ(kept.path, folder + "/A10K3T9Q-2026-12-23T14-05-09.cfg");
  EXPECT_EQ(NamesIn(files, folder), (std::set<std::string>{"A10K3T9Q-2026-12-21T09-00-00.cfg",
                                                           "A10K3T9Q-2026-12-23T14-05-09.cfg",
                                                           "B7-2026-12-19T09-00-00.cfg"}))
      << "the oldest of the board's three, the one named by its port, went";
  EXPECT_EQ(SerialFileStem("A1/B C"), "A1_B_C");
}

}  // namespace
}  // namespace qt77::test
