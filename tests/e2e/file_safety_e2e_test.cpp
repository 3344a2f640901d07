// The real program saving and loading through the file system in a
// pseudo-terminal: a pipe whose reader goes away mid-save, and names with
// accented letters typed on a UTF-8 terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "model/image.h"
#include "support/pty_app.h"
#include "support/sheet_models.h"

namespace qt77::test {
namespace {

constexpr int kTimeout = 5000;

// The bytes a save of the start-up configuration writes, with the typematic
// byte set to `typematic`.
std::string StartUpImage(int typematic = -1) {
  ConfigModel model;
  ResetImage(model);
  if (typematic >= 0) model.working[kTypematicSettings] = static_cast<int16_t>(typematic);
  return FileBytes(ImageOf(model));
}

// True once process `pid` holds `path` open.
bool HoldsOpen(pid_t pid, const std::string& path) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
  }
  return false;
}

// A named pipe whose reader is open and whose buffer is full, so that the
// program's first write blocks until the reader acts.
struct FullPipe {
  explicit FullPipe(const std::string& path) {
    mkfifo(path.c_str(), 0600);
    reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int filler = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    fcntl(filler, F_SETPIPE_SZ, 4096);
    const std::string block(4096, 'f');
    while (write(filler, block.data(), block.size()) > 0) {
    }
    close(filler);
  }
  ~FullPipe() {
    if (reader >= 0) close(reader);
  }
  // Reads `count` bytes and goes away.
  void ReadAndLeave(size_t count) {
    std::string buffer(count, '\0');
    [[maybe_unused]] const ssize_t n = read(reader, buffer.data(), count);
    close(reader);
    reader = -1;
  }
  int reader = -1;
};

TEST(FileSafetyE2E, PipeWhoseReaderLeavesGivesTheFileErrorNotADeath) {
  // The program must ignore SIGPIPE itself, whatever it inherits.
  const auto inherited = std::signal(SIGPIPE, SIG_DFL);
  TempDir dir;
  FullPipe pipe(dir.File("pipe"));
  ASSERT_GE(pipe.reader, 0);
  PtyApp p({QT77_CONFIG_BIN}, InFolder(dir.path()));
  std::signal(SIGPIPE, inherited);
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();

  p.Key("w");
  p.Send("pipe");
  p.Key(keyseq::kEnter);
  ASSERT_TRUE(p.WaitForText(21, "REPLACE EXISTING ?? pipe", kTimeout)) << p.Dump();
  p.Write("y");
  ASSERT_TRUE(p.WaitUntil([&] { return HoldsOpen(p.pid(), dir.File("pipe")); }, kTimeout));
  pipe.ReadAndLeave(16);

  ASSERT_TRUE(p.WaitForText(3, "***** ERROR *****", kTimeout)) << p.Dump();
  EXPECT_TRUE(p.WaitForText(5, " (PRESS ANY KEY) ", kTimeout)) << p.Dump();
  EXPECT_TRUE(p.Running());
  p.Key("x");
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
}

TEST(FileSafetyE2E, AccentedNamesAreTheShellsNames) {
  const std::string typed = "caf\xc3\xa9.bin";  // café.bin, as a UTF-8 terminal sends it
  TempDir dir;
  WriteWholeFile(dir.File("\xc3\xa9t\xc3\xa9.bin"), StartUpImage(77));  // été.bin from the shell
  PtyApp p({QT77_CONFIG_BIN}, InFolder(dir.path()));
  ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  auto run = [&](std::string_view command, const std::string& name) {
    p.Key(command);
    p.Send(name);
    p.Key(keyseq::kEnter);
    ASSERT_TRUE(p.WaitForText(5, " (PRESS ANY KEY) ", kTimeout)) << command << p.Dump();
    p.Key("x");
    ASSERT_TRUE(p.WaitForMainMenu(kTimeout)) << p.Dump();
  };

  run("w", typed);
  EXPECT_EQ(ReadWholeFile(dir.File(typed)), StartUpImage());
  run("r", typed);
  run("r", "\xc3\xa9t\xc3\xa9.bin");
  run("w", "copy.bin");
  EXPECT_EQ(ReadWholeFile(dir.File("copy.bin")), StartUpImage(77)) << "été.bin was loaded";
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{typed, "\xc3\xa9t\xc3\xa9.bin", "copy.bin"}));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
}

}  // namespace
}  // namespace qt77::test
