// The file system store: saves that replace the old file only when complete
// (new files, replaced files, symbolic links, abandoned and failing saves),
// devices and pipes written in place, folders refused, reads to the end.
#include "platform/posix_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace qt77 {
namespace {

namespace fs = std::filesystem;

class PosixFiles : public ::testing::Test {
 protected:
  PosixFiles() {
    char name[] = "/tmp/qt77-posix-XXXXXX";
    folder_ = mkdtemp(name);
  }
  ~PosixFiles() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Writes `bytes` through the store; false when any step failed.
  bool Save(const std::string& path, const std::string& bytes) {
    auto out = store_.OpenWrite(path);
    if (out == nullptr) return false;
    for (char c : bytes) {
      if (!out->WriteByte(static_cast<uint8_t>(c))) return false;
    }
    return out->Close();
  }
  std::set<std::string> Entries(const std::string& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }

  std::string folder_;
  PosixFileStore store_;
};

TEST_F(PosixFiles, NewFileHasTheBytesAndTheModeTheUmaskAllows) {
  const mode_t old_mask = umask(027);
  const bool saved = Save(Path("cfg"), std::string("\x00\x01\xff", 3));
  umask(old_mask);
  ASSERT_TRUE(saved);
  EXPECT_EQ(Get(Path("cfg")), std::string("\x00\x01\xff", 3));
  EXPECT_EQ(ModeOf(Path("cfg")), 0640u);
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"cfg"}) << "no temporary left";
}

TEST_F(PosixFiles, ReplacedFileKeepsItsMode) {
  Put("cfg", "old content");
  chmod(Path("cfg").c_str(), 0604);
  ASSERT_TRUE(Save(Path("cfg"), "new"));
  EXPECT_EQ(Get(Path("cfg")), "new");
  EXPECT_EQ(ModeOf(Path("cfg")), 0604u);
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"cfg"});
}

TEST_F(PosixFiles, AbandonedSaveKeepsTheOldFileAndLeavesNothing) {
  Put("cfg", "old");
  for (const std::string name : {"cfg", "new"}) {
    auto out = store_.OpenWrite(Path(name));
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->WriteByte('x'));
  }
  EXPECT_EQ(Get(Path("cfg")), "old");
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"cfg"});
}

TEST_F(PosixFiles, WriteFailureKeepsTheOldFile) {
  // A file size limit makes the 101st byte fail as a full disk would; the
  // limit is set in a child process so the test runner keeps its own.
  Put("cfg", std::string(512, 'o'));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    PosixFileStore store;
    auto out = store.OpenWrite(Path("cfg"));
    int written = 0;
    while (out != nullptr && written < 512 && out->WriteByte('n')) ++written;
    const bool close_failed = out != nullptr && !out->Close();
    _exit(written == 100 && close_failed ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write at byte 100 fails and so does the close";
  EXPECT_EQ(Get(Path("cfg")), std::string(512, 'o'));
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"cfg"});
}

TEST_F(PosixFiles, SymbolicLinkIsFollowedAndKept) {
  fs::create_directory(Path("real"));
  Put("real/cfg", "old");
  fs::create_symlink("real/cfg", Path("link"));
  fs::create_symlink("real/fresh", Path("dangling"));
  ASSERT_TRUE(Save(Path("link"), "new"));
  ASSERT_TRUE(Save(Path("dangling"), "made"));
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(Get(Path("real/cfg")), "new");
  EXPECT_EQ(Get(Path("real/fresh")), "made");
  EXPECT_EQ(Entries(folder_), (std::set<std::string>{"dangling", "link", "real"}));
  EXPECT_EQ(Entries(Path("real")), (std::set<std::string>{"cfg", "fresh"}));
}

TEST_F(PosixFiles, LinkLoopCannotBeOpened) {
  fs::create_symlink("b", Path("a"));
  fs::create_symlink("a", Path("b"));
  EXPECT_EQ(store_.OpenWrite(Path("a")), nullptr);
}

TEST_F(PosixFiles, PipeIsWrittenInPlace) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(store_.OpenWrite(Path("pipe")), nullptr) << "no reader: fails rather than hangs";
  const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(Save(Path("pipe"), "abc"));
  char buffer[8] = {};
  EXPECT_EQ(read(reader, buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  close(reader);
  EXPECT_TRUE(fs::is_fifo(Path("pipe")));
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"pipe"});
}

TEST_F(PosixFiles, FoldersOpenNeitherWay) {
  fs::create_directory(Path("sub"));
  EXPECT_EQ(store_.OpenRead(Path("sub")), nullptr);
  EXPECT_EQ(store_.OpenWrite(Path("sub")), nullptr);
  EXPECT_TRUE(fs::is_directory(Path("sub")));
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"sub"});
}

TEST_F(PosixFiles, MissingNamesAndFoldersDoNotOpen) {
  EXPECT_EQ(store_.OpenRead(""), nullptr);
  EXPECT_EQ(store_.OpenWrite(""), nullptr);
  EXPECT_EQ(store_.OpenRead(Path("missing")), nullptr);
  EXPECT_EQ(store_.OpenWrite(Path("nofolder/cfg")), nullptr);
}

TEST_F(PosixFiles, ReadGivesEveryByteThenTheEnd) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>(i * 7));
  Put("big", bytes);
  auto in = store_.OpenRead(Path("big"));
  ASSERT_NE(in, nullptr);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(in->ReadByte(), static_cast<uint8_t>(i * 7)) << i;
  EXPECT_EQ(in->ReadByte(), InputFile::kEnd);
  EXPECT_EQ(in->ReadByte(), InputFile::kEnd);
}

TEST_F(PosixFiles, ReadOnlyFileIsNotReplaced) {
  // Root may write any file, so the check runs as an ordinary user.
  Put("cfg", "old");
  chmod(Path("cfg").c_str(), 0444);
  chmod(folder_.c_str(), 0777);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    PosixFileStore store;
    _exit(store.OpenWrite(Path("cfg")) == nullptr ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Get(Path("cfg")), "old");
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"cfg"});
}

}  // namespace
}  // namespace qt77
