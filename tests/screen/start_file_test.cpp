// The file the command line names for the full-screen program: read before
// the screen starts (either form, any path), taken as the working
// configuration and as a change undo takes back, and saved back in its own
// form with Ctrl-S.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/full_screen.h"
#include "model/image.h"
#include "storage/config_files.h"
#include "support/session_fixture.h"
#include "support/sheet_models.h"
#include "text/config_json.h"
#include "tui/menu_loop.h"

namespace qt77::test {
namespace {

const std::string kCtrlS = "\x13", kUndo = "\x1a";

std::string Padded(const std::string& text) { return text + std::string(39 - text.size(), ' '); }

// A session started with `path` holding the example panel in the form its
// name says, read as main() reads it.
struct Started : SessionFixture {
  explicit Started(const std::string& path) : path(path) {
    const std::string image = FileBytes(ImageOf(ExamplePanel()));
    files.files[path] = IsJsonName(path) ? ExportJson(TextOf(ExamplePanel())) : image;
    const StartFileRead read = ReadStartFile(files, path);
    EXPECT_TRUE(read.error.empty()) << read.error;
    opened = OpenStartFile(session, menu, read.path, read.image, read.note);
  }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) terminal.Press(key);
    RunMenu();
  }
  std::string Notice() const { return Text(25, 41, 79); }
  std::string path;
  bool opened = false;
};

TEST(StartFile, EitherFormOpensAsTheKeptConfigurationAndUndoTakesItBack) {
  for (const std::string path : {"boards/panel.cfg", "boards/panel.json"}) {
    Started f(path);
    ASSERT_TRUE(f.opened) << path;
    EXPECT_EQ(EncodedConfiguration(f.session.model), ImageOf(ExamplePanel())) << path;
    EXPECT_FALSE(HasUnsavedWork(f.session)) << path;
    f.Keys({});
    EXPECT_EQ(f.Notice(), Padded("opened " + path));
    EXPECT_EQ(f.Text(7, 6, 24), "Number of Rows =  2") << path;
    f.Keys({kUndo});
    EXPECT_EQ(f.Notice(), Padded("undone: opening " + path));
    EXPECT_EQ(f.session.model.RowCount(), 0) << path;
  }
}

// Ctrl-S writes the working configuration over the file in the file's own
// form and makes it the kept one.
TEST(StartFile, CtrlSSavesBackInTheFilesOwnForm) {
  for (const std::string path : {"panel.cfg", "panel.json"}) {
    Started f(path);
    f.Keys({"o", kRight, kEscKey});
    ASSERT_TRUE(HasUnsavedWork(f.session)) << path;
    f.Keys({kCtrlS});
    EXPECT_EQ(f.Notice(), Padded("saved " + path));
    EXPECT_FALSE(HasUnsavedWork(f.session)) << path;
    const ConfigFile saved = ReadConfigByName(f.files, path);
    ASSERT_FALSE(saved.error) << saved.error->Message();
    EXPECT_EQ(saved.image, EncodedConfiguration(f.session.model)) << path;
    EXPECT_EQ(f.files.files[path][0] == '{', IsJsonName(path)) << path;
    EXPECT_EQ(f.terminal.beeps(), 0);
  }
}

TEST(StartFile, ALongPathIsShortenedFromTheLeftOnTheNoticeLine) {
  const std::string path = std::string(60, 'd') + "/a-rather-long-name.json";
  Started f(path);
  f.Keys({});
  EXPECT_EQ(f.Notice(), "opened ..." + path.substr(path.size() - 29));
  f.Keys({kCtrlS});
  EXPECT_EQ(f.Notice(), "saved ..." + path.substr(path.size() - 30));
  EXPECT_EQ(ReadConfigByName(f.files, path).image, EncodedConfiguration(f.session.model));
}

// A control character in the file's name reaches the screen escaped, not
// as the byte itself.
TEST(StartFile, AControlCharacterInThePathIsShownEscaped) {
  Started f("a\x1b[2Jb.cfg");
  f.Keys({});
  EXPECT_EQ(f.Notice(), Padded("opened a\\x1b[2Jb.cfg"));
  f.Keys({kCtrlS});
  EXPECT_EQ(f.Notice(), Padded("saved a\\x1b[2Jb.cfg"));
}

TEST(StartFile, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  Started f("p.cfg");
  const std::string before = f.files.files["p.cfg"];
  f.Keys({"o", kRight, kEscKey});
  f.files.close_fails = true;
  f.Keys({kCtrlS});
  EXPECT_EQ(f.Notice(), Padded("p.cfg: input/output error, not saved"));
  EXPECT_EQ(f.files.files["p.cfg"], before);
  EXPECT_TRUE(HasUnsavedWork(f.session));
  EXPECT_EQ(f.terminal.beeps(), 1);
}

TEST(StartFile, CtrlSWithoutAFileBeeps) {
  SessionFixture f;
  f.terminal.Type(kCtrlS);
  f.RunMenu();
  EXPECT_EQ(f.terminal.beeps(), 1);
  EXPECT_EQ(f.Text(25, 41, 79), Padded("no file named at start: W saves"));
  EXPECT_TRUE(f.files.files.empty());
}

// What cannot be opened stops the program before the screen: one line.
TEST(StartFile, AFileThatCannotBeTakenIsOneLine) {
  MemoryFileStore files;
  std::string rows(512, '\0');
  rows[kRowCount] = 30;
  files.files["rows.cfg"] = rows;
  files.files["bad.json"] = "{";
  for (const std::string name : {"missing.cfg", "rows.cfg", "bad.json", "-"}) {
    const StartFileRead read = ReadStartFile(files, name);
    EXPECT_EQ(read.error.rfind("qt77-config: ", 0), 0u) << name << ": " << read.error;
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << read.error;
  }
  EXPECT_NE(ReadStartFile(files, "uplod").error.find("nor is it a subcommand"), std::string::npos);
  EXPECT_TRUE(ReadStartFile(files, "").error.empty());
  SessionFixture f;
  ImageBytes no_layout{};
  no_layout[kRowCount] = 30;
  EXPECT_FALSE(OpenStartFile(f.session, f.menu, "rows.cfg", no_layout, "")) << "no layout";
  EXPECT_EQ(f.menu.notice, "rows.cfg: rows above 23");
}

}  // namespace
}  // namespace qt77::test
