// The file system store: saves that replace the old file only when complete
// (new files, replaced files, symbolic links, abandoned and failing saves),
// links planted by other users refused, devices and pipes written in place,
// folders refused, reads to the end and why a read does not open, what
// exists, names taken as they are spelt, and the group owning a file.
#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <grp.h>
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

#include "platform/posix/file_group.h"
#include "support/case_name.h"

namespace qt77 {
namespace {

namespace fs = std::filesystem;

class PosixFiles : public ::testing::Test {
 protected:
  PosixFiles() {
    // mkdtemp overwrites the X characters in place, so the name must be a writable array and not a
    // string literal.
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
    CreatedFile out = store_.OpenWrite(path);
    if (!out) return false;
    for (char c : bytes) {
      if ((*out)->WriteByte(static_cast<uint8_t>(c))) return false;
    }
    return !(*out)->Close();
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
  // A new file asks for 0666, and the mask 027 takes away group write and all rights of others,
  // which leaves 0640.
  const mode_t old_mask = umask(027);
  const bool saved = Save(Path("cfg"), std::string("\x00\x01\xff", 3));
  // Restored before the first ASSERT, which would leave the function on failure and keep the
  // changed mask for the rest of the process.
  umask(old_mask);
  ASSERT_TRUE(saved);
  EXPECT_EQ(Get(Path("cfg")), std::string("\x00\x01\xff", 3));
  EXPECT_EQ(ModeOf(Path("cfg")), 0640u);
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"cfg"}) << "no temporary left";
}

TEST_F(PosixFiles, ReplacedFileKeepsItsMode) {
  Put("cfg", "old content");
  // 0604 is a mode that the usual masks do not produce for a new file, so finding it afterwards
  // shows that it was copied from the old one.
  chmod(Path("cfg").c_str(), 0604);
  ASSERT_TRUE(Save(Path("cfg"), "new"));
  EXPECT_EQ(Get(Path("cfg")), "new");
  EXPECT_EQ(ModeOf(Path("cfg")), 0604u);
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"cfg"});
}

TEST_F(PosixFiles, AbandonedSaveKeepsTheOldFileAndLeavesNothing) {
  Put("cfg", "old");
  for (const std::string name : {"cfg", "new"}) {
    CreatedFile out = store_.OpenWrite(Path(name));
    ASSERT_TRUE(out);
    EXPECT_FALSE((*out)->WriteByte('x'));
  }
  EXPECT_EQ(Get(Path("cfg")), "old");
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"cfg"});
}

TEST_F(PosixFiles, WriteFailureKeepsTheOldFile) {
  // A file size limit makes the 101st byte fail as a full disk would; the
  // limit is set in a child process so the test runner keeps its own. Byte
  // by byte (the menu's W) and as one buffer (every other save) alike.
  for (const bool whole : {false, true}) {
    Put("cfg", std::string(512, 'o'));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{100, 100};
      setrlimit(RLIMIT_FSIZE, &limit);
      PosixFileStore store;
      CreatedFile out = store.OpenWrite(Path("cfg"));
      int written = 0;
      if (whole) {
        written = out && (*out)->Write(std::string(512, 'n')) ? 100 : -1;
      } else {
        while (out && written < 512 && !(*out)->WriteByte('n')) ++written;
      }
      const bool close_failed = out && (*out)->Close();
      _exit(written == 100 && close_failed ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "the write at byte 100 fails and so does the close; whole " << whole;
    EXPECT_EQ(Get(Path("cfg")), std::string(512, 'o'));
    EXPECT_EQ(Entries(folder_), std::set<std::string>{"cfg"});
  }
}

// A save that fails says why in the system's words, whichever step failed.
TEST_F(PosixFiles, AFailedSaveSaysWhy) {
  fs::create_symlink("loop", Path("loop"));
  struct Case {
    std::string name;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"/dev/full", "No space left on device"},  // written in place, refused at the write
      {Path("none/x.cfg"), "No such file or directory"},
      {folder_, "Is a directory"},
      {"", "No such file or directory"},
      {Path("loop"), "a symbolic link in a loop, or one this user may not follow"},
  };
  for (const Case& c : cases) {
    const FileOutcome failed = SaveFile(store_, c.name, "bytes");
    ASSERT_TRUE(failed) << c.name;
    EXPECT_EQ(failed->reason, c.reason) << c.name;
    EXPECT_EQ(failed->name, c.name);
    EXPECT_EQ(failed->code, FileError::Code::CannotWrite);
  }
}

TEST_F(PosixFiles, AWholeBufferLandsWhole) {
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  CreatedFile out = store_.OpenWrite(Path("big"));
  ASSERT_TRUE(out);
  EXPECT_FALSE((*out)->Write(bytes));
  EXPECT_FALSE((*out)->Close());
  EXPECT_EQ(Get(Path("big")), bytes);
}

TEST_F(PosixFiles, SymbolicLinkIsFollowedAndKept) {
  fs::create_directory(Path("real"));
  Put("real/cfg", "old");
  // The targets are relative, so they must be resolved from the folder that holds the link and not
  // from the current directory.
  fs::create_symlink("real/cfg", Path("link"));
  fs::create_symlink("real/fresh", Path("dangling"));
  ASSERT_TRUE(Save(Path("link"), "new"));
  ASSERT_TRUE(Save(Path("dangling"), "made"));
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(Get(Path("real/cfg")), "new");
  EXPECT_EQ(Get(Path("real/fresh")), "made");
  EXPECT_EQ(Entries(folder_), (std::set<std::string>{"dangling", "link", "real"}));
  // The saved files belong beside the link targets, and no temporary may remain in either folder.
  EXPECT_EQ(Entries(Path("real")), (std::set<std::string>{"cfg", "fresh"}));
}

TEST_F(PosixFiles, LinkLoopCannotBeOpened) {
  fs::create_symlink("b", Path("a"));
  fs::create_symlink("a", Path("b"));
  EXPECT_FALSE(store_.OpenWrite(Path("a")));
}

TEST_F(PosixFiles, PipeIsWrittenInPlace) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  EXPECT_FALSE(store_.OpenWrite(Path("pipe"))) << "no reader: fails rather than hangs";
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
  const OpenedFile folder = store_.OpenRead(Path("sub"));
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().reason, "a folder, not a file");
  EXPECT_EQ(folder.error().cause, FileError::Cause::NotAFile);
  EXPECT_FALSE(store_.OpenWrite(Path("sub")));
  EXPECT_TRUE(fs::is_directory(Path("sub")));
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"sub"});
}

TEST_F(PosixFiles, MissingNamesAndFoldersDoNotOpen) {
  EXPECT_FALSE(store_.OpenRead(""));
  EXPECT_FALSE(store_.OpenWrite(""));
  const OpenedFile missing = store_.OpenRead(Path("missing"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().reason, "no such file or directory");
  EXPECT_EQ(missing.error().cause, FileError::Cause::Missing);
  EXPECT_EQ(missing.error().Message(),
            "cannot read " + Path("missing") + ": no such file or directory");
  EXPECT_FALSE(store_.OpenWrite(Path("nofolder/cfg")));
}

TEST_F(PosixFiles, ReadGivesEveryByteThenTheEnd) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>(i * 7));
  Put("big", bytes);
  OpenedFile in = store_.OpenRead(Path("big"));
  ASSERT_TRUE(in);
  for (int i = 0; i < 5000; ++i) {
    const FileResult<std::optional<uint8_t>> byte = (*in)->ReadByte();
    ASSERT_TRUE(byte && *byte) << i;
    ASSERT_EQ(**byte, static_cast<uint8_t>(i * 7)) << i;
  }
  for (int end = 0; end < 2; ++end) {
    const FileResult<std::optional<uint8_t>> byte = (*in)->ReadByte();
    ASSERT_TRUE(byte);
    EXPECT_FALSE(*byte) << "the end, and the end again";
  }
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
    _exit(!store.OpenWrite(Path("cfg")) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Get(Path("cfg")), "old");
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"cfg"});
}

// Runs `check` in a child process as the unprivileged user 65534 (when the
// tests run as root) and gives its exit code.
template <typename Check>
int RunAsNobody(Check check) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    // Turns the result into an exit code, where 0 means that the check held.
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit code; -1 cannot be confused with one, as those run from
  // 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PosixFiles, ExistsWhateverTheModeButNotForAFolder) {
  Put("secret", "old");
  chmod(Path("secret").c_str(), 0200);
  // As root the file goes to nobody; as anyone else it stays ours, which
  // nobody may not read either.
  [[maybe_unused]] const int given_away = chown(Path("secret").c_str(), 65534, 65534);
  chmod(folder_.c_str(), 0777);
  fs::create_directory(Path("sub"));
  fs::create_symlink("secret", Path("link"));
  fs::create_symlink("gone", Path("dangling"));
  EXPECT_EQ(RunAsNobody([this] {
              PosixFileStore store;
              return !store.OpenRead(Path("secret")) && store.Exists(Path("secret"));
            }),
            0)
      << "a 0200 file does not open for reading, yet it exists";
  EXPECT_TRUE(store_.Exists(Path("link")));
  EXPECT_FALSE(store_.Exists(Path("dangling")));
  EXPECT_FALSE(store_.Exists(Path("missing")));
  EXPECT_FALSE(store_.Exists(Path("sub")));
  EXPECT_FALSE(store_.Exists(""));
}

// A symbolic link `link` owned by `link_owner` in a folder of `folder_mode`
// owned by `folder_owner`, pointing at a file outside it.
struct PlantedLink {
  const char* what;
  mode_t folder_mode;
  uid_t folder_owner;
  uid_t link_owner;
  bool followed;
};

// GoogleTest finds this by argument lookup in the same namespace and names a failing case by its
// text instead of dumping the bytes of the structure.
void PrintTo(const PlantedLink& link, std::ostream* out) { *out << link.what; }

// PosixFiles already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class LinkOwners : public PosixFiles, public ::testing::WithParamInterface<PlantedLink> {};

// A link is refused when its folder is both sticky and world-writable and its owner is neither the
// caller nor the folder's owner. The table starts from a refused case and changes these
// conditions: with 01775, for example, the folder is not world-writable and the link is followed.
TEST_P(LinkOwners, LinkIsFollowedOnlyWhereTheKernelRuleWould) {
  const PlantedLink& link = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const uid_t me = geteuid();
  const uid_t folder_owner = link.folder_owner == 0 ? me : link.folder_owner;
  const uid_t link_owner = link.link_owner == 0 ? me : link.link_owner;
  fs::create_directory(Path("shared"));
  ASSERT_EQ(chown(Path("shared").c_str(), folder_owner, folder_owner), 0);
  ASSERT_EQ(chmod(Path("shared").c_str(), link.folder_mode), 0);
  Put("victim", "precious");
  fs::create_symlink(Path("victim"), Path("shared/cfg"));
  fs::create_symlink(Path("made"), Path("shared/new"));
  // lchown changes the link itself. chown would follow it, giving away the victim file here and
  // failing on the dangling link below.
  ASSERT_EQ(lchown(Path("shared/cfg").c_str(), link_owner, link_owner), 0);
  ASSERT_EQ(lchown(Path("shared/new").c_str(), link_owner, link_owner), 0);

  EXPECT_EQ(Save(Path("shared/cfg"), "new"), link.followed);
  EXPECT_EQ(Save(Path("shared/new"), "new"), link.followed) << "dangling";
  EXPECT_EQ(Get(Path("victim")), link.followed ? "new" : "precious");
  // Following the dangling link would create its target, so a refusal must also leave that file
  // unmade.
  EXPECT_EQ(fs::exists(Path("made")), link.followed);
  EXPECT_TRUE(fs::is_symlink(Path("shared/cfg")));
  EXPECT_EQ(Entries(Path("shared")), (std::set<std::string>{"cfg", "new"})) << "no temporary";
}

// Owner 0 stands for the user running the test.
INSTANTIATE_TEST_SUITE_P(
    Folders, LinkOwners,
    ::testing::Values(
        PlantedLink{"another user's link in a sticky 1777 folder", 01777, 0, 65534, false},
        PlantedLink{"own link in a sticky 1777 folder", 01777, 0, 0, true},
        PlantedLink{"folder owner's link in a sticky 1777 folder", 01777, 65534, 65534, true},
        PlantedLink{"another user's link, folder not sticky", 0777, 0, 65534, true},
        PlantedLink{"another user's link, sticky folder not world-writable", 01775, 0, 65534,
                    true}),
    test::CaseName());

TEST_F(PosixFiles, RefusedLinkAlsoStopsAChainOfLinks) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  fs::create_directory(Path("shared"));
  // Set separately because the umask limits the mode that create_directory gives.
  ASSERT_EQ(chmod(Path("shared").c_str(), 01777), 0);
  Put("victim", "precious");
  fs::create_symlink(Path("victim"), Path("shared/planted"));
  ASSERT_EQ(lchown(Path("shared/planted").c_str(), 65534, 65534), 0);
  // The first link is the caller's own and lies in an ordinary folder, so it is followed. It leads
  // to the planted link, so the ownership rule has to be applied at each link and not just the
  // first.
  fs::create_symlink(Path("shared/planted"), Path("mine"));
  EXPECT_FALSE(Save(Path("mine"), "new"));
  EXPECT_EQ(Get(Path("victim")), "precious");
}

// Names reach the store in the file system's own spelling and are taken as
// they are: a typed name is spelt by the menu before it gets here.
TEST_F(PosixFiles, NamesAreTakenAsTheyAreSpelt) {
  ASSERT_TRUE(Save(Path("caf\xc3\xa9.bin"), "spelt"));
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"caf\xc3\xa9.bin"});
  EXPECT_TRUE(store_.Exists(Path("caf\xc3\xa9.bin"))) << "names from the command line as they are";
  EXPECT_FALSE(store_.Exists(Path("caf\x82.bin")));
}

// A refused device is explained by the group that owns its file.
TEST_F(PosixFiles, FileGroupNamesTheOwningGroup) {
  Put("tty", "");
  const group* own = getgrgid(getegid());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(FileGroup(Path("tty")), own->gr_name);
  EXPECT_EQ(FileGroup(Path("missing")), "");
}

}  // namespace
}  // namespace qt77
