// The W and R commands over the real file system, in a scratch folder that is
// the current one while the test runs: a folder is neither loaded nor
// replaced, and a save writes exactly the image that a load takes back.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/image.h"
#include "platform/posix/posix_files.h"
#include "support/pty_app.h"
#include "support/session_fixture.h"
#include "support/sheet_models.h"
#include "tui/menu_loop.h"

namespace qt77::test {
namespace {

class ConfigFileOnDisk : public ::testing::Test {
 protected:
  ConfigFileOnDisk() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.path());
    StartUp(session_);
  }
  ~ConfigFileOnDisk() override { std::filesystem::current_path(previous_); }
  void Run(const std::string& keys) {
    f_.terminal.Type(keys);
    try {
      RunMainMenu(session_, f_.menu);
    } catch (const ScriptEnded&) {
    }
  }

  TempDir folder_;
  std::filesystem::path previous_;
  SessionFixture f_;
  PosixFileStore disk_;
  Session session_{Platform{f_.terminal, f_.clock, f_.ports, disk_}};
};

TEST_F(ConfigFileOnDisk, FolderCannotBeLoadedOrReplaced) {
  std::filesystem::create_directory("sub");
  Run("Rsub\r");
  EXPECT_EQ(f_.clock.pauses().size(), 1u) << "cannot open";
  Run("Wsub\r");
  EXPECT_EQ(f_.clock.pauses().size(), 2u) << "cannot open, without a replace question";
  EXPECT_TRUE(std::filesystem::is_directory("sub"));
}

TEST_F(ConfigFileOnDisk, SaveWritesExactly512BytesAndLoadReadsThemBack) {
  session_.model = ExamplePanel();
  const ConfigModel saved = session_.model;
  Run("Wcfg\rx");
  EXPECT_EQ(ReadWholeFile("cfg"), FileBytes(ImageOf(saved)));
  Run("Wcfg\rYx");
  EXPECT_EQ(std::filesystem::file_size("cfg"), 512u);
  session_.model.codes.fill(0);
  session_.model.macros = {};
  Run("Rcfg\rx");
  EXPECT_EQ(session_.model.codes, saved.codes);
  EXPECT_EQ(session_.model.macros, saved.macros);
}

}  // namespace
}  // namespace qt77::test
