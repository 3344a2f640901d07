// The termios backend on real lines, through its system-call seam and on
// pseudo-terminals: low latency asked at open and the driver's flags put
// back at close, the adapter's latency timer, the lock files that serial
// programs keep, and the programs that hold a port named before it opens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/serial.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/port_holder.h"
#include "platform/posix/posix_serial.h"
#include "platform/posix/serial_system.h"
#include "platform/posix/uucp_lock.h"
#include "support/case_name.h"
#include "support/pty_app.h"
#include "support/pty_pair.h"
#include "support/sim_process.h"

namespace qt77::test {
namespace {

// A serial driver as a USB adapter's would answer: its flags, and the
// latency timer in sysfs. Every other call goes to the system.
class FakeDriver : public SerialSystem {
 public:
  // Serves both directions: TIOCGSERIAL answers with it and TIOCSSERIAL overwrites it, so a test
  // sets it before the open and reads after the close what the port left behind.
  int flags = 0;
  bool refuses = false;  // no serial driver flags (a pseudo-terminal's answer)
  std::optional<std::string> latency_timer;
  std::vector<int> flags_set;  // each TIOCSSERIAL's flags, in order

  // Answers only the two serial_struct requests itself. Everything else goes through to the real
  // pseudo-terminal, so the port under test works on a line that can be opened and closed.
  int Ioctl(int fd, unsigned long request, void* arg) override {
    if (request != TIOCGSERIAL && request != TIOCSSERIAL)
      return SerialSystem::Ioctl(fd, request, arg);
    // Fails as a system call does, with errno set and -1 returned. The return comes before
    // anything is recorded, so flags_set stays empty even where a set is tried.
    if (refuses) {
      errno = ENOTTY;
      return -1;
    }
    auto* info = static_cast<serial_struct*>(arg);
    // The whole structure is cleared first, so that a caller sees zeros in the other fields and
    // not what its own buffer held.
    if (request == TIOCGSERIAL) {
      *info = serial_struct{};
      info->flags = flags;
    } else {
      // Every accepted set is kept, also one that changes nothing. A needless TIOCSSERIAL
      // therefore shows up as an extra entry in the list.
      flags_set.push_back(info->flags);
      flags = info->flags;
    }
    return 0;
  }
  // Paths other than a latency timer read as absent and never reach the real sysfs, so the
  // machine's own adapters cannot change a result.
  std::optional<std::string> ReadLine(const std::string& path) override {
    if (path.find("/latency_timer") == std::string::npos) return std::nullopt;
    return latency_timer;
  }
};

// The port gets a plain pointer to the driver, so the driver must outlive it: the tests declare
// the driver before the port, which destroys them in the right order. The single lock folder is a
// temporary one, which keeps these tests out of the system's lock folders.
PosixPortOptions Options(SerialSystem* system, const std::string& lock_folder) {
  PosixPortOptions options;
  options.system = system;
  options.lock_folders = {lock_folder};
  return options;
}

struct LatencyCase {
  const char* name;
  int flags_found;
  bool refuses;
  std::vector<int> expected_sets;  // at open, then at close
};

class LowLatency : public ::testing::TestWithParam<LatencyCase> {};

// In the case Asked the driver starts with ASYNC_SKIP_TEST; the open sets that with
// ASYNC_LOW_LATENCY added, and the close sets ASYNC_SKIP_TEST alone, which makes two entries.
// AlreadyLow has the bit from the start, so neither the open nor the close may set anything.
TEST_P(LowLatency, IsAskedAtOpenAndTheOldFlagsComeBackAtClose) {
  const LatencyCase& c = GetParam();
  Pty pty;
  TempDir locks;
  FakeDriver driver;
  driver.flags = c.flags_found;
  driver.refuses = c.refuses;
  PosixSerialPort port(Options(&driver, locks.path()));
  ASSERT_TRUE(port.Open(pty.path)) << "a driver that refuses is no failure";
  port.Close();
  EXPECT_EQ(driver.flags_set, c.expected_sets);
  EXPECT_EQ(driver.flags, c.flags_found) << "the old flags are back";
}

INSTANTIATE_TEST_SUITE_P(Table, LowLatency,
                         ::testing::Values(LatencyCase{"Asked",
                                                       ASYNC_SKIP_TEST,
                                                       false,
                                                       {ASYNC_SKIP_TEST | ASYNC_LOW_LATENCY,
                                                        ASYNC_SKIP_TEST}},
                                           LatencyCase{"AlreadyLow", ASYNC_LOW_LATENCY, false, {}},
                                           LatencyCase{"Refused", 0, true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TimerCase {
  const char* name;
  std::optional<std::string> latency_timer;
  bool warned;
  bool by_link;  // the port is named by a link to it, as /dev/serial/by-id names adapters
};

class LatencyTimer : public ::testing::TestWithParam<TimerCase> {};

// A timer of 16 must give a note; a timer of 1, or none at all, must give none. The ByIdLink case
// checks in addition that the note opens with the name the user gave, while the path in its remedy
// comes from the device behind the link.
TEST_P(LatencyTimer, AboveOneMillisecondIsSaidOncePerPort) {
  const TimerCase& c = GetParam();
  Pty pty;
  TempDir locks, by_id;
  const std::string link = by_id.File("usb-FTDI_FT232R_USB_UART_A10K3T9Q-if00-port0");
  if (c.by_link) std::filesystem::create_symlink(pty.path, link);
  const std::string named = c.by_link ? link : pty.path;
  FakeDriver driver;
  driver.latency_timer = c.latency_timer;
  PosixSerialPort port(Options(&driver, locks.path()));
  // The same port object is opened twice before its notes are taken, so a note added on each open
  // would make the count below 2.
  for (int open = 0; open < 2; ++open) {
    ASSERT_TRUE(port.Open(named));
    port.Close();
  }
  const std::vector<std::string> notes = port.TakeNotes();
  if (!c.warned) {
    // The streamed message is evaluated only when the expectation fails, that is when there is a
    // note, so front() is not called on an empty vector.
    EXPECT_TRUE(notes.empty()) << notes.front();
    return;
  }
  ASSERT_EQ(notes.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(notes[0].rfind(named + ": the adapter holds received bytes for 16 ms", 0), 0u)
      << notes[0];
  // The remedy names the timer of the tty itself, not of the link.
  const std::string tty = std::filesystem::path(pty.path).filename().string();
  // The comma belongs to the match: it proves that the path ends at latency_timer. For /dev/pts/93
  // the tty is "93".
  EXPECT_NE(notes[0].find("sudo tee /sys/class/tty/" + tty + "/device/latency_timer,"),
            std::string::npos)
      << notes[0];
  EXPECT_TRUE(port.TakeNotes().empty()) << "taken notes are gone";
}

INSTANTIATE_TEST_SUITE_P(Table, LatencyTimer,
                         ::testing::Values(TimerCase{"Default", "16", true, false},
                                           TimerCase{"ByIdLink", "16", true, true},
                                           TimerCase{"Low", "1", false, false},
                                           TimerCase{"NoAdapter", std::nullopt, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A child process that lives until killed, and one that is gone.
pid_t LivingChild() {
  // The child leaves by _exit, here and in the helpers below, so that it does not run the test
  // program's exit handlers or flush its copy of the buffered output. Whoever calls this must end
  // the child with Reap.
  const pid_t pid = fork();
  if (pid == 0) {
    pause();
    _exit(0);
  }
  return pid;
}

// The wait is what makes the pid dead: a child that has exited but is not yet waited for still
// counts as an existing process, and its lock would look live.
pid_t DeadPid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// SIGKILL cannot be caught or ignored, so the wait is sure to end. Once it returns, the files that
// the process held open are closed too, which the port holder test relies on when it opens the
// port again.
void Reap(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The form in which a lock file holds its owner: the pid right-aligned in ten columns, then a
// newline, 11 bytes in all. Pid 4711 becomes six spaces, "4711" and the newline.
std::string TenColumns(int pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", pid);
  return text;
}

TEST(UucpLocks, TheLockHoldsThePidWhileOpenAndGoesAtClose) {
  Pty pty;
  TempDir locks;
  FakeDriver driver;
  PosixSerialPort port(Options(&driver, locks.path()));
  ASSERT_TRUE(port.Open(pty.path));
  const std::string lock = locks.File(UucpLockName(pty.path));
  EXPECT_EQ(ReadWholeFile(lock), TenColumns(getpid()));
  EXPECT_EQ(FilesIn(locks.path()), std::vector<std::string>{lock}) << "no file of its own is left";
  port.Close();
  EXPECT_TRUE(FilesIn(locks.path()).empty());
}

struct LockCase {
  const char* name;
  // What the lock file holds before the port is opened: the pid of a running process, the pid of
  // one that is gone, or text that is no pid. The last counts as stale like the second.
  enum class Owner { Living, Dead, Garbage } owner;
  bool opens;
};

class ExistingLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(ExistingLock, ALiveOwnerRefusesTheOpenAndAStaleLockIsTakenOver) {
  const LockCase& c = GetParam();
  Pty pty;
  TempDir locks;
  // Garbage gets a dead pid as well, but it is never written to the file.
  const pid_t owner = c.owner == LockCase::Owner::Living ? LivingChild() : DeadPid();
  const std::string lock = locks.File(UucpLockName(pty.path));
  WriteWholeFile(lock, c.owner == LockCase::Owner::Garbage ? "not a pid\n" : TenColumns(owner));
  FakeDriver driver;
  PosixSerialPort port(Options(&driver, locks.path()));
  const OpenResult opened = port.Open(pty.path);
  EXPECT_EQ(static_cast<bool>(opened), c.opens);
  if (c.opens) {
    EXPECT_EQ(ReadWholeFile(lock), TenColumns(getpid()));
  } else {
    // Asserted, not expected, because the lines below dereference the refusal.
    ASSERT_TRUE(opened.refusal);
    EXPECT_EQ(opened.refusal->error, EBUSY);
    EXPECT_EQ(opened.refusal->holder_pid, owner);
    EXPECT_EQ(ReadWholeFile(lock), TenColumns(owner)) << "another's lock stays";
  }
  port.Close();
  // Only the living child is still there to be ended. A dead pid has been waited for already, and
  // the system may have given its number to another process, which must not be killed.
  if (c.owner == LockCase::Owner::Living) Reap(owner);
}

INSTANTIATE_TEST_SUITE_P(Table, ExistingLock,
                         ::testing::Values(LockCase{"Living", LockCase::Owner::Living, false},
                                           LockCase{"Dead", LockCase::Owner::Dead, true},
                                           LockCase{"Garbage", LockCase::Owner::Garbage, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lock file holds the pid of this very process, so a check that took a lock with its own pid
// for its own would let the second port in. It must be refused as for any other owner.
TEST(UucpLocks, TwoPortsOfOneProcessDoNotShareTheLock) {
  Pty pty;
  TempDir locks;
  FakeDriver driver;
  PosixSerialPort first(Options(&driver, locks.path()));
  PosixSerialPort second(Options(&driver, locks.path()));
  ASSERT_TRUE(first.Open(pty.path));
  const OpenResult refused = second.Open(pty.path);
  EXPECT_FALSE(refused);
  ASSERT_TRUE(refused.refusal);
  EXPECT_EQ(refused.refusal->error, EBUSY);
  // Closing a port that was refused must not remove the file, which belongs to the first port,
  // still open here.
  second.Close();
  EXPECT_EQ(FilesIn(locks.path()).size(), 1u) << "the refused port leaves the lock alone";
}

TEST(UucpLocks, WithoutAWritableFolderThePortOpensOnItsOwnLock) {
  Pty pty;
  TempDir dir;
  FakeDriver driver;
  PosixPortOptions options = Options(&driver, dir.File("missing"));
  // Ordinary files cannot be created in /proc, not even by root, so this folder fails whoever runs
  // the tests. The other one fails because it was never made.
  options.lock_folders.push_back("/proc");
  PosixSerialPort port(options);
  EXPECT_TRUE(port.Open(pty.path));
}

struct NameCase {
  const char* device;
  const char* expected;
};

// GoogleTest finds this by the type's namespace and prints the device with it; without it a
// failure would show the bytes of the two pointers.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.device; }

class LockNames : public ::testing::TestWithParam<NameCase> {};

// "/dev/pts/93" loses "/dev/", its remaining slash becomes an underscore, and the prefix makes it
// "LCK..pts_93". A "." in the path is dropped first, and of a path outside /dev only the file name
// counts. The names need not exist as devices.
TEST_P(LockNames, AreThePathBelowDevWithSlashesAsUnderscores) {
  EXPECT_EQ(UucpLockName(GetParam().device), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LockNames,
                         ::testing::Values(NameCase{"/dev/ttyUSB7", "LCK..ttyUSB7"},
                                           NameCase{"/dev/pts/93", "LCK..pts_93"},
                                           NameCase{"/dev/./pts/94", "LCK..pts_94"},
                                           NameCase{"/tmp/qt77-none/ttyV0", "LCK..ttyV0"}),
                         CaseName());

// Were the names different, one program could lock the link and another the device, and both would
// believe they had the port.
TEST(UucpLocks, ALinkIsLockedByTheDeviceItLeadsTo) {
  Pty pty;
  TempDir dir;
  std::filesystem::create_symlink(pty.path, dir.File("board"));
  EXPECT_EQ(UucpLockName(dir.File("board")), UucpLockName(pty.path));
}

// `sleep` holding `device` open on its standard input, as `cat` or a
// terminal program would hold it, without a lock.
pid_t SleepHolding(const std::string& device) {
  const pid_t pid = fork();
  if (pid == 0) {
    // O_NOCTTY keeps the terminal from becoming the child's controlling terminal.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0 || dup2(fd, 0) < 0) _exit(1);
    execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
    _exit(1);
  }
  // The name turns to "sleep" only at the exec, which comes after the open, so from then on the
  // device is held and the holder has the name the test expects. The wait gives up after 500
  // rounds of 5 ms, 2.5 seconds, and returns the pid all the same.
  for (int i = 0; i < 500 && ProcessName(pid) != "sleep"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return pid;
}

TEST(PortHolders, AProgramHoldingThePortIsNamedBeforeOpeningUnlessForced) {
  Pty pty;
  TempDir locks;
  const pid_t holder = SleepHolding(pty.path);
  FakeDriver driver;
  PosixSerialPort port(Options(&driver, locks.path()));
  const OpenResult refused = port.Open(pty.path);
  EXPECT_FALSE(refused);
  ASSERT_TRUE(refused.refusal);
  EXPECT_EQ(refused.refusal->error, EBUSY);
  EXPECT_EQ(refused.refusal->holder_pid, holder);
  EXPECT_EQ(refused.refusal->holder_name, "sleep");
  EXPECT_TRUE(FilesIn(locks.path()).empty()) << "nothing is locked for a refused port";
  // Forcing passes over the holder, which is still running and has the device open at this point.
  PosixPortOptions forced = Options(&driver, locks.path());
  forced.force = true;
  PosixSerialPort forced_port(forced);
  EXPECT_TRUE(forced_port.Open(pty.path));
  forced_port.Close();
  Reap(holder);
  EXPECT_TRUE(port.Open(pty.path)) << "the holder is gone";
}

// That processes of other users could not be looked into is said only where
// it may explain a failure: a port refused as busy, or a device that never
// answered; not after a device that answered. The lookup is handed in.
TEST(PortHolders, UnseenProcessesAreSaidOnlyForABusyPortOrASilentDevice) {
  TempDir locks;
  FakeDriver driver;
  PosixPortOptions options = Options(&driver, locks.path());
  // Each port gets a lookup with no holder, no far side and three unseen processes, so the note
  // depends on what happens to the port and not on the machine's real processes.
  const auto port_seeing_three_unseen = [&options] {
    options.holders = HolderLookup{std::nullopt, std::nullopt, 3};
    return std::make_unique<PosixSerialPort>(options);
  };
  // Taking the notes empties them, so this can be asked only once of each port. It demands exactly
  // one note.
  const auto said = [](PosixSerialPort& port) {
    const std::vector<std::string> notes = port.TakeNotes();
    return notes.size() == 1 && notes[0].find(
                                    "3 processes of other users could not be looked "
                                    "into") != std::string::npos;
  };
  Pty pty;
  auto answered = port_seeing_three_unseen();
  ASSERT_TRUE(answered->Open(pty.path));
  ASSERT_TRUE(answered->Write("E"));
  // The test plays the device: what is written to the master side arrives at the port as received
  // bytes.
  ASSERT_EQ(write(pty.master, "E", 1), 1);
  EXPECT_EQ(answered->WaitForByte(1000), WaitResult::Ready);
  EXPECT_EQ(answered->ReadByte(), 'E');
  answered->Close();
  EXPECT_TRUE(answered->TakeNotes().empty()) << "the device answered";

  auto silent = port_seeing_three_unseen();
  ASSERT_TRUE(silent->Open(pty.path));
  ASSERT_TRUE(silent->Write("E"));
  EXPECT_EQ(silent->WaitForByte(20), WaitResult::Timeout);
  silent->Close();
  EXPECT_TRUE(said(*silent)) << "the device never answered";

  // An flock belongs to the open file and not to the process, so this one shuts out the port
  // though both are in the same process. The lookup handed in names no holder, so the refusal must
  // come from this lock.
  const int held = open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  auto busy = port_seeing_three_unseen();
  const OpenResult refused = busy->Open(pty.path);
  ASSERT_TRUE(refused.refusal);
  EXPECT_EQ(refused.refusal->error, EBUSY);
  EXPECT_TRUE(said(*busy)) << "the port was refused as busy";
  close(held);
}

// A missing device is missing, even while another program that tries the
// same name holds its lock (here init, always alive).
TEST(UucpLocks, AMissingDeviceIsMissingWhateverLocksItsName) {
  TempDir locks;
  FakeDriver driver;
  // Pid 1 always runs, so this lock is a live one and would by itself refuse the open with EBUSY.
  // ENOENT shows that the missing device takes precedence.
  WriteWholeFile(locks.File(UucpLockName("/dev/qt77-none")), TenColumns(1));
  PosixSerialPort port(Options(&driver, locks.path()));
  const OpenResult refused = port.Open("/dev/qt77-none");
  ASSERT_TRUE(refused.refusal);
  EXPECT_EQ(refused.refusal->error, ENOENT);
}

// A device that many hold open but that is no terminal (/dev/null) is not
// a serial device, not a busy one.
TEST(PortHolders, AHeldDeviceThatIsNoTerminalIsNotASerialDevice) {
  TempDir locks;
  FakeDriver driver;
  PosixPortOptions options = Options(&driver, locks.path());
  // This holder would make the port busy if it were a terminal. The refusal must be ENOTTY and
  // name no one, hence the holder pid of 0 below.
  options.holders = HolderLookup{PortHolder{1, "init"}, std::nullopt, 0};
  PosixSerialPort port(options);
  const OpenResult refused = port.Open("/dev/null");
  ASSERT_TRUE(refused.refusal);
  EXPECT_EQ(refused.refusal->error, ENOTTY);
  EXPECT_EQ(refused.refusal->holder_pid, 0);
}

TEST(PortHolders, TheSimulatorServingAPseudoTerminalIsTheDeviceNotAHolder) {
  SimProcess sim(QT77_SIM_BIN, {});
  ASSERT_FALSE(sim.device().empty());
  const HolderLookup found = LookForHolders(sim.device());
  EXPECT_FALSE(found.holder) << found.holder->name;
  ASSERT_TRUE(found.far_side);
  EXPECT_EQ(found.far_side->name, "qt77-sim");
  TempDir locks;
  FakeDriver driver;
  // No lookup is handed in here, so the open must itself tell the simulator from a holder.
  PosixSerialPort port(Options(&driver, locks.path()));
  EXPECT_TRUE(port.Open(sim.device()));
}

// The program uploading from `device`, its output thrown away.
pid_t StartUpload(const std::string& device, const TempDir& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    // Set in the child only, so the program keeps its state in the test's folder and the test's
    // own environment is unchanged.
    setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
    execl(QT77_CONFIG_BIN, QT77_CONFIG_BIN, "upload", "-p", device.c_str(), "-o",
          dir.File("up.cfg").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, TakesTheLockFileAwayWithThePort) {
  // The program is started as a user would start it, without the tests' lock folder, so its lock
  // goes to the system's default one. Where that cannot be written there is no lock to watch.
  const std::string folder = DefaultLockFolders().front();
  if (access(folder.c_str(), W_OK) != 0) GTEST_SKIP() << folder << " cannot be written here";
  TempDir dir;
  SimProcess sim(QT77_SIM_BIN, {"--ping-delay", "1500"});
  ASSERT_FALSE(sim.device().empty());
  const std::string lock = folder + "/" + UucpLockName(sim.device());
  const pid_t program = StartUpload(sim.device(), dir);
  // Other programs' locks of an earlier terminal of the same number may
  // still be going: the program's own is waited for.
  for (int i = 0; i < 400 && ReadWholeFile(lock) != TenColumns(program); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(ReadWholeFile(lock), TenColumns(program)) << "the lock is there while the port is open";
  kill(program, GetParam());
  int status = 0;
  waitpid(program, &status, 0);
  // The program must exit by itself with 128 plus the signal's number, for instance 130 for
  // SIGINT, which is 2. A program that the signal killed outright fails WIFEXITED.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + GetParam()) << status;
  EXPECT_NE(access(lock.c_str(), F_OK), 0) << "the simulator still holds the terminal, so the "
                                              "lock can only be the program's";
}

// sigabbrev_np gives the name without its "SIG", so the cases are called INT, TERM and HUP.
INSTANTIATE_TEST_SUITE_P(Table, StopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace qt77::test
