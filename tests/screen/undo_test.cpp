// Undo and redo in the main menu, over the menu loop: each command that
// changes the configuration, then Ctrl-Z, gives the configuration before it
// and Ctrl-Y the one after; R and U keep the work they replace.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/image.h"
#include "support/link_rig.h"
#include "support/session_fixture.h"
#include "support/sheet_models.h"
#include "tui/history.h"
#include "tui/menu_loop.h"

namespace qt77::test {
namespace {

// Plays scripted keys into the main menu and compares the configuration and the notice line after
// each run. A run ends when its keys do, and the next one on the same fixture goes on with the
// same session and menu, so a change made in one run can be undone in a later one. One test works
// on History alone to reach its limit of steps. The UnsavedWork tests follow the copy written to
// the unsaved work folder when R or U replaces work that was not saved.
const std::string kUndo = "\x1a", kRedo = "\x19";
// The same byte as kUndo: sent as a key it is Ctrl-Z, written to the screen it is the arrow in a
// layout change's words.
const std::string kArrow = "\x1a";  // code page 437's right arrow

// Fills the text to the 39 cells of the notice line, columns 41 to 79. A longer text would make
// the unsigned subtraction wrap round and the string constructor throw.
std::string Padded(const std::string& text) { return text + std::string(39 - text.size(), ' '); }

// Runs `keys` through the menu loop, which goes on from where it stood.
void Keys(SessionFixture& f, const std::vector<std::string>& keys) {
  // Each string is one key press, so a file name has to be spelled letter by letter.
  for (const std::string& key : keys) f.terminal.Press(key);
  f.RunMenu();
}

// Types `keys` into the menu loop over the rig's link, which goes on from
// where it stood until the script ends.
void Typed(LinkRig& rig, MenuState& menu, const std::string& keys) {
  rig.terminal.Type(keys);
  // Running out of keys is the normal end of a run, not a failure; session and menu belong to the
  // caller and keep their state for the next call.
  try {
    RunMainMenu(rig.session, menu);
  } catch (const ScriptEnded&) {
  }
}

// The files kept in the unsaved work folder, by name.
std::vector<std::string> Kept(const MemoryFileStore& files) {
  std::vector<std::string> kept;
  for (const auto& [name, bytes] : files.files) {
    // rfind from position 0 tests for a prefix. The folder is fixed here, so a test has to set
    // UnsavedFolder to state for its files to be found.
    if (name.rfind("state/unsaved-", 0) == 0) kept.push_back(name);
  }
  return kept;
}

// setup may be null. It runs before the first snapshot and outside the menu, so what it prepares
// is not a step that undo could take back.
struct CommandCase {
  const char* name;
  std::function<void(SessionFixture&)> setup;
  std::vector<std::string> keys;
  std::string words;  // what the notice line names
};

TEST(Undo, EveryCommandTakenBackAndMadeAgain) {
  const auto matrix = [](SessionFixture& f) {
    f.session.model.working[kRowCount] = 2;
    f.session.model.working[kColumnCount] = 2;
    f.session.model.codes[0] = 31;
  };
  const auto input = [](SessionFixture& f) {
    // Input codes share the codes array with the matrix, at a place that depends on the model, so
    // the index is asked for rather than written out.
    f.session.model.codes[InputPositionIndex(f.session.model, 0)] = 31;
  };
  const auto file = [](SessionFixture& f) {
    f.files.files["a.cfg"] = FileBytes(ImageOf(ExamplePanel()));
  };
  // The words give a layout change as before and after: 03 typed in the first field turns 0x0 into
  // 3x1, though no second count is typed.
  const CommandCase cases[] = {
      {"C layout", nullptr, {"c", "0", "3", kEnterKey, kEscKey}, "C, 0x0 " + kArrow + " 3x1"},
      {"C pin", nullptr, {"c", kDown, kDown, "x", kEnterKey, kEscKey}, "C, pins"},
      {"O", nullptr, {"o", kRight, kEscKey}, "O, options"},
      {"M", matrix, {"m", "0", kEscKey}, "M, matrix keys"},
      {"I", input, {"i", "0", kEscKey}, "I, input keys"},
      {"R", file, {"r", "a", ".", "c", "f", "g", kEnterKey, "x"}, "R, file read"},
  };
  for (const CommandCase& c : cases) {
    SessionFixture f;
    if (c.setup) c.setup(f);
    const ConfigModel before = f.session.model;
    Keys(f, c.keys);
    const ConfigModel after = f.session.model;
    // If the command had changed nothing, the comparisons after undo and redo would pass without
    // proving anything.
    ASSERT_FALSE(SameConfiguration(before, after)) << c.name << " changed nothing";
    Keys(f, {kUndo});
    EXPECT_TRUE(SameConfiguration(f.session.model, before)) << c.name;
    EXPECT_EQ(f.Text(25, 41, 79), Padded("undone: " + c.words)) << c.name;
    Keys(f, {kRedo});
    EXPECT_TRUE(SameConfiguration(f.session.model, after)) << c.name;
    EXPECT_EQ(f.Text(25, 41, 79), Padded("redone: " + c.words)) << c.name;
    EXPECT_EQ(f.terminal.beeps(), 0) << c.name;
  }
}

TEST(Undo, StepsBackInOrderAndBeepsWhenNothingIsLeft) {
  SessionFixture f;
  const ConfigModel start = f.session.model;
  Keys(f, {"c", "0", "3", kEnterKey, kEscKey});
  const ConfigModel three = f.session.model;
  Keys(f, {"c", "0", "5", kEnterKey, kEscKey});
  Keys(f, {kUndo, kUndo});
  EXPECT_TRUE(SameConfiguration(f.session.model, start));
  Keys(f, {kUndo});
  EXPECT_EQ(f.terminal.beeps(), 1);
  EXPECT_EQ(f.Text(25, 41, 79), Padded("nothing to undo"));
  Keys(f, {kRedo});
  // Only the first of the two undone steps is made again. The change to 5 is still ahead, and it
  // is the one the next new change drops.
  EXPECT_TRUE(SameConfiguration(f.session.model, three));
  // A new change after an undo: what was undone can no longer be redone.
  Keys(f, {"o", kRight, kEscKey, kRedo});
  EXPECT_EQ(f.terminal.beeps(), 2);
  EXPECT_EQ(f.Text(25, 41, 79), Padded("nothing to redo"));
  // Commands that change nothing leave the history as it was.
  Keys(f, {"o", kEscKey, "w", kEscKey, kUndo});
  // A single Ctrl-Z takes back the options change and lands on the three-row layout. Had O or W
  // recorded an empty step, that change would still be in place.
  EXPECT_TRUE(SameConfiguration(f.session.model, three));
}

TEST(Undo, ReachesBackAHundredChanges) {
  History history;
  ConfigModel model;
  ResetImage(model);
  const ConfigModel first = model;
  // Twenty changes more than the history holds. With a limit of 100, changes 1 to 120 are recorded
  // and 21 to 120 kept; undoing change 21 gives back the value 20, and the next undo returns
  // false.
  for (int n = 1; n <= static_cast<int>(kUndoSteps) + 20; ++n) {
    const ConfigModel before = model;
    model.working[kTypematicSettings] = static_cast<int16_t>(n);
    history.Record("O, options", before, model);
  }
  for (size_t n = 0; n < kUndoSteps; ++n) ASSERT_TRUE(history.Undo(model)) << n;
  EXPECT_EQ(model.working[kTypematicSettings], 20);
  EXPECT_FALSE(history.Undo(model));
  EXPECT_FALSE(SameConfiguration(model, first)) << "the oldest changes are forgotten";
}

TEST(Undo, ALayoutChangeSaysTheKeysWereReRanked) {
  SessionFixture f;
  Keys(f, {"c", "0", "4", kEnterKey, "0", "4", kEnterKey, kEscKey});
  EXPECT_EQ(f.Text(25, 41, 79), Padded("keys re-ranked; Ctrl-Z takes it back"));
  Keys(f, {"c", kDown, kDown, "x", kEnterKey, kEscKey});
  EXPECT_EQ(f.Text(25, 41, 79), Padded("COM1 /dev/ttyS0")) << "only the pins changed";
  // The pins are taken back first, then the layout, so the notice left on the line is the
  // layout's.
  Keys(f, {kUndo, kUndo});
  EXPECT_EQ(f.Text(25, 41, 79), Padded("undone: C, 0x0 " + kArrow + " 4x4"));
  EXPECT_EQ(f.session.model.RowCount(), 0);
}

// R over unsaved work keeps that work first, as Q would, and names the
// file; undo brings the work back. Without unsaved work nothing is kept.
TEST(UnsavedWork, KeptBeforeAFileReplacesIt) {
  SessionFixture f;
  f.session.UnsavedFolder = "state";
  f.files.files["a.cfg"] = FileBytes(ImageOf(ExamplePanel()));
  Keys(f, {"r", "a", ".", "c", "f", "g", kEnterKey, "x"});
  EXPECT_TRUE(Kept(f.files).empty()) << "the start-up configuration was nothing to keep";

  Keys(f, {"o", kRight, kEscKey});
  const ConfigModel edited = f.session.model;
  Keys(f, {"r", "a", ".", "c", "f", "g", kEnterKey, "x"});
  const std::vector<std::string> kept = Kept(f.files);
  // Has to stop the test on failure, since kept[0] is read next.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(f.files.files[kept[0]], FileBytes(EncodedConfiguration(edited)));
  const std::string name = kept[0].substr(std::string("state/").size());
  EXPECT_EQ(f.Text(25, 41, 79), Padded("kept " + name));
  Keys(f, {kUndo});
  EXPECT_TRUE(SameConfiguration(f.session.model, edited));
  // The copy in the folder does not count as a save: the work brought back is unsaved again.
  EXPECT_TRUE(HasUnsavedWork(f.session));
}

// The notice line keeps R's and U's own notice beside the kept file's name.
TEST(UnsavedWork, TheKeptFileFollowsTheCommandsNotice) {
  SessionFixture f;
  f.session.UnsavedFolder = "state";
  f.files.files["mya.cfg"] = FileBytes(ImageOf(ExamplePanel()));
  // The blank typed inside the name is dropped by the entry, so mya.cfg is read and R has a notice
  // of its own to share the line with.
  Keys(f, {"o", kRight, kEscKey, "r", "m", "y", " ", "a", ".", "c", "f", "g", kEnterKey, "x"});
  const std::vector<std::string> kept = Kept(f.files);
  ASSERT_EQ(kept.size(), 1u);
  // Both notices are shortened to fit one line, so only the end of the kept file's name, from its
  // last T on, can be compared.
  const std::string time = kept[0].substr(kept[0].rfind('T'));
  EXPECT_EQ(f.Text(25, 41, 79), Padded("... used mya.cfg; kept ..." + time));
  EXPECT_EQ(f.session.model.RowCount(), 2) << "the file was read";

  LinkRig rig;
  rig.session.UnsavedFolder = "state";
  // With a file in the folder's place the history cannot be written, which gives U a notice of its
  // own beside the kept file's name.
  rig.files.files["hist"] = "a file where the history's folder should be";
  rig.session.jobs.history.file = "hist/history.jsonl";
  rig.port.image = ImageOf(ExamplePanel());
  rig.session.model.working[kTypematicSettings] = 44;
  MenuState menu;
  Typed(rig, menu, "ux");
  const std::vector<std::string> before_upload = Kept(rig.files);
  ASSERT_EQ(before_upload.size(), 1u);
  EXPECT_EQ(menu.notice,
            "...cord not kept; kept ..." + before_upload[0].substr(before_upload[0].rfind('T')));
}

TEST(UnsavedWork, KeptBeforeAnUploadReplacesIt) {
  LinkRig rig;
  Session& s = rig.session;
  s.UnsavedFolder = "state";
  rig.port.image = ImageOf(ExamplePanel());
  // Set in the model directly, so there is no undo step for it, yet it differs from the kept
  // configuration and counts as unsaved work.
  s.model.working[kTypematicSettings] = 44;
  const ConfigModel edited = s.model;
  MenuState menu;
  Typed(rig, menu, "ux");
  const std::vector<std::string> kept = Kept(rig.files);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(rig.files.files[kept[0]], FileBytes(EncodedConfiguration(edited)));
  EXPECT_EQ(menu.notice, "kept " + kept[0].substr(std::string("state/").size()));
  EXPECT_FALSE(HasUnsavedWork(s)) << "the uploaded configuration is the kept one";
  const ConfigModel uploaded = s.model;
  Typed(rig, menu, kUndo);
  // The edit itself was never recorded; it comes back because the upload's step holds the
  // configuration from before it.
  EXPECT_TRUE(SameConfiguration(s.model, edited));
  EXPECT_EQ(menu.notice, "undone: U, upload");
  Typed(rig, menu, kRedo);
  EXPECT_TRUE(SameConfiguration(s.model, uploaded));
}

TEST(UnsavedWork, AFolderThatCannotTakeTheWorkSaysSo) {
  SessionFixture f;
  f.session.UnsavedFolder = "";
  f.files.files["a.cfg"] = FileBytes(ImageOf(ExamplePanel()));
  Keys(f, {"o", kRight, kEscKey, "r", "a", ".", "c", "f", "g", kEnterKey, "x"});
  const std::string notice = f.Text(25, 41, 79);
  // Failing to keep the work does not stop R, so the notice has to point to Ctrl-Z as the way
  // back. Only its start and that hint are checked, not the reason between them.
  EXPECT_EQ(notice.rfind("work not kept: ", 0), 0u) << notice;
  EXPECT_NE(notice.find("; Ctrl-Z"), std::string::npos) << notice;
  EXPECT_EQ(f.session.model.RowCount(), 2) << "the file was read all the same";
}

}  // namespace
}  // namespace qt77::test
