// Lock files that are not what they claim: whatever another local user puts
// at a lock's name in the shared lock folder (a folder, a FIFO, a link to a
// device, a huge sparse file) is refused by name, without blocking, throwing
// or reading more than a few bytes; a stale lock taken over by many
// programs at once ends with exactly one holding it; no file of the
// program's own is left in the folder by any way out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "device/engine.h"
#include "platform/posix/posix_serial.h"
#include "platform/posix/uucp_lock.h"
#include "support/bounded_run.h"
#include "support/pty_app.h"
#include "support/pty_pair.h"

namespace qt77::test {
namespace {

// Every case of this file holds these: a lock is taken in microseconds and
// a few bytes, so only a hang or a runaway read breaks them.
constexpr Limits kLockLimits{10, 64};

std::string TenColumns(int pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", pid);
  return text;
}

bool MakeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  path.copy(a.sun_path, sizeof a.sun_path - 1);
  const bool made = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return made;
}

struct PlantCase {
  const char* name;
  // Puts the thing at `lock`; false where this machine cannot (a device
  // node needs the right to make one).
  std::function<bool(const std::string& lock)> plant;
  const char* problem;
};

void PrintTo(const PlantCase& c, std::ostream* os) { *os << c.name; }

const PlantCase kPlanted[] = {
    {"Folder", [](const std::string& l) { return mkdir(l.c_str(), 0755) == 0; }, "is a folder"},
    {"Fifo", [](const std::string& l) { return mkfifo(l.c_str(), 0644) == 0; }, "is a FIFO"},
    {"LinkToDevZero", [](const std::string& l) { return symlink("/dev/zero", l.c_str()) == 0; },
     "is a symbolic link"},
    {"DanglingLink", [](const std::string& l) { return symlink("/qt77-none", l.c_str()) == 0; },
     "is a symbolic link"},
    {"SparseThreeGigabytes",
     [](const std::string& l) {
       return truncate((WriteWholeFile(l, ""), l.c_str()), 3LL << 30) == 0;
     },
     "is 3221225472 bytes long, more than a lock file holds"},
    {"DeviceNode",
     [](const std::string& l) { return mknod(l.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0; },
     "is a device"},
    {"Socket", MakeSocket, "is not a regular file"},
};

class PlantedLock : public ::testing::TestWithParam<PlantCase> {};

// 10 s, 64 MB: refused by name at once; the planted thing stays, nothing
// else is left in the folder.
TEST_P(PlantedLock, IsRefusedByNameWithoutBlockingOrReadingIt) {
  const PlantCase& c = GetParam();
  TempDir locks;
  const std::string device = "/dev/ttyQT9";
  const std::string lock = locks.File(UucpLockName(device));
  if (!c.plant(lock)) GTEST_SKIP() << c.name << " cannot be made here";
  const BoundedEnd end = RunBounded(kLockLimits, [&] {
    UucpLock taker({locks.path()});
    const LockAttempt attempt = taker.Take(device);
    const bool as_expected = attempt.state == LockState::Unreadable && attempt.file == lock &&
                             attempt.problem == c.problem;
    if (!as_expected)
      std::fprintf(stderr, "state %d, problem \"%s\"\n", static_cast<int>(attempt.state),
                   attempt.problem.c_str());
    return as_expected ? 0 : 1;
  });
  EXPECT_TRUE(end.in_time && end.exit_code == 0) << end.Said(kLockLimits);
  EXPECT_EQ(FilesIn(locks.path()), std::vector<std::string>{lock});
}

INSTANTIATE_TEST_SUITE_P(Table, PlantedLock, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

// 10 s, 64 MB each: the port is refused with the lock file named, and
// forced it opens without a lock file of its own.
TEST(PlantedLocks, RefuseThePortUnlessForcedWhichGoesOnWithoutALockFile) {
  Pty pty;
  TempDir locks;
  const std::string lock = locks.File(UucpLockName(pty.path));
  ASSERT_EQ(mkdir(lock.c_str(), 0755), 0);
  for (const bool force : {false, true}) {
    const BoundedEnd end = RunBounded(kLockLimits, [&] {
      PosixPortOptions options;
      options.lock_folders = {locks.path()};
      options.force = force;
      PosixSerialPort port(options);
      const Outcome failure = OpenDevice(port, pty.path);
      const std::string said = failure ? Describe(*failure) : "opened";
      const std::string wanted =
          force ? "opened"
                : "cannot open " + pty.path + ": its lock file " + lock +
                      " is a folder, which no serial program writes: remove it, or use --force "
                      "to go on without a lock file";
      if (said != wanted) std::fprintf(stderr, "%s\n", said.c_str());
      return said == wanted && (force || std::string(ReasonCode(*failure)) == "bad-lock") ? 0 : 1;
    });
    EXPECT_TRUE(end.in_time && end.exit_code == 0)
        << "forced " << force << ": " << end.Said(kLockLimits);
    EXPECT_EQ(FilesIn(locks.path()), std::vector<std::string>{lock});
  }
}

struct ContentCase {
  const char* name;
  std::string bytes;
  int pid;
};

class LockContents : public ::testing::TestWithParam<ContentCase> {};

TEST_P(LockContents, NameTheirOwnerOrNone) {
  EXPECT_EQ(LockOwnerOf(GetParam().bytes), GetParam().pid);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockContents,
    ::testing::Values(ContentCase{"TenColumns", "       812\n", 812},
                      ContentCase{"Binary", std::string("\x2c\x03\0\0", 4), 812},
                      ContentCase{"Garbage", "not a pid\n", 0}, ContentCase{"Negative", "-5\n", 0},
                      ContentCase{"Empty", "", 0},
                      ContentCase{"Overflow", "99999999999999999999\n", 0},
                      ContentCase{"NulInside", std::string("  \0 812\n", 8), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A PID that no process has now.
pid_t DeadPid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// 10 s, 64 MB for the whole race: of many programs that find one stale
// lock at the same moment, exactly one takes it over, and the lock file
// names that one.
TEST(StaleLocks, AreTakenOverByExactlyOneOfManyAtOnce) {
  constexpr int kTakers = 12, kRounds = 20;
  TempDir locks;
  const std::string device = "/dev/ttyQT9";
  const std::string lock = locks.File(UucpLockName(device));
  for (int round = 0; round < kRounds; ++round) {
    WriteWholeFile(lock, TenColumns(DeadPid()));
    int go[2], told[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(told), 0);
    ASSERT_EQ(pipe(done), 0);
    std::vector<pid_t> takers;
    for (int t = 0; t < kTakers; ++t) {
      takers.push_back(fork());
      if (takers.back() != 0) continue;
      char byte = 0;
      close(go[1]);
      if (read(go[0], &byte, 1) < 0) _exit(2);  // all start at once
      UucpLock taker({locks.path()});
      const LockAttempt attempt = taker.Take(device);
      byte = attempt.state == LockState::Taken ? 'T' : attempt.state == LockState::Held ? 'H' : '?';
      if (write(told[1], &byte, 1) != 1) _exit(2);
      close(done[1]);
      if (read(done[0], &byte, 1) < 0) _exit(2);  // alive until every one has tried
      _exit(0);                                   // the lock stays: its holder is checked below
    }
    close(go[0]);
    close(go[1]);
    std::string results;
    for (int t = 0; t < kTakers; ++t) {
      char byte = 0;
      ASSERT_EQ(read(told[0], &byte, 1), 1);
      results += byte;
    }
    const LockFileRead holder = ReadLockFile(lock);
    close(done[1]);
    for (const pid_t pid : takers) waitpid(pid, nullptr, 0);
    close(done[0]);
    close(told[0]);
    close(told[1]);
    EXPECT_EQ(std::count(results.begin(), results.end(), 'T'), 1)
        << "round " << round << ": " << results;
    EXPECT_EQ(std::count(results.begin(), results.end(), 'H'), kTakers - 1) << results;
    EXPECT_NE(std::find(takers.begin(), takers.end(), holder.pid), takers.end())
        << "the lock file names the one that holds it";
    ASSERT_EQ(FilesIn(locks.path()), std::vector<std::string>{lock}) << "no temporary is left";
  }
}

// 10 s, 64 MB: a program that aborts while it holds a lock it took over
// leaves only that lock, which is stale now, and no file of its own.
TEST(StaleLocks, AnAbortLeavesNoTemporaryFileBehind) {
  TempDir locks;
  const std::string device = "/dev/ttyQT9";
  const std::string lock = locks.File(UucpLockName(device));
  WriteWholeFile(lock, TenColumns(DeadPid()));
  const BoundedEnd end = RunBounded(kLockLimits, [&] {
    UucpLock taker({locks.path()});
    if (taker.Take(device).state != LockState::Taken) return 1;
    std::abort();
  });
  EXPECT_EQ(end.signal, SIGABRT) << end.Said(kLockLimits);
  EXPECT_EQ(FilesIn(locks.path()), std::vector<std::string>{lock});
  UucpLock again({locks.path()});
  EXPECT_EQ(again.Take(device).state, LockState::Taken) << "its lock is stale";
  EXPECT_EQ(ReadWholeFile(lock), TenColumns(getpid()));
  again.Release();
  EXPECT_TRUE(FilesIn(locks.path()).empty());
}

// The command line on a port whose lock's name is a folder: exit 1 with the
// file named, one JSON object with --json; before, an abort (exit 134).
TEST(PlantedLocks, UploadSaysTheLockFileAndEndsWithOne) {
  const std::string folder = DefaultLockFolders().front();
  if (access(folder.c_str(), W_OK) != 0) GTEST_SKIP() << folder << " cannot be written here";
  Pty pty;
  TempDir dir;
  const std::string lock = folder + "/" + UucpLockName(pty.path);
  std::filesystem::remove_all(lock);
  ASSERT_EQ(mkdir(lock.c_str(), 0755), 0);
  const std::string command = std::string("XDG_STATE_HOME='") + dir.File("state") + "' " +
                              QT77_CONFIG_BIN + " upload --json -p " + pty.path + " -o " +
                              dir.File("up.cfg") + " >" + dir.File("out") + " 2>" + dir.File("err");
  const int status = std::system(command.c_str());
  rmdir(lock.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const nlohmann::json out = nlohmann::json::parse(ReadWholeFile(dir.File("out")), nullptr, false);
  ASSERT_TRUE(out.is_object()) << ReadWholeFile(dir.File("out"));
  EXPECT_EQ(out.value("reason", ""), "bad-lock") << out.dump();
  EXPECT_NE(out.value("message", "").find("its lock file " + lock + " is a folder"),
            std::string::npos)
      << out.dump();
}

}  // namespace
}  // namespace qt77::test
