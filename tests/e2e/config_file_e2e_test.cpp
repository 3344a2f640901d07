// The real program in a pseudo-terminal saves the start-up configuration to a
// file, then replaces it, and the file holds exactly the encoded image; a
// .json name saves and loads the readable form.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/image.h"
#include "support/pty_app.h"
#include "support/sheet_models.h"
#include "text/config_json.h"

namespace qt77::test {
namespace {

constexpr int kTimeout = 5000;

// Wants both the cursor's resting place and the menu's last entry, so a screen that shows only one
// of them does not yet count as the menu.
bool AtMenu(const PtyApp& p) {
  return p.CursorRow() == 8 && p.CursorColumn() == 65 &&
         p.Row(18).find("Q - Exit Program") != std::string::npos;
}

// Builds the expected bytes in the test process, from a freshly reset model, so the saved file is
// compared with the encoder's result and not with a stored sample.
std::string StartUpImage() {
  ConfigModel model;
  ResetImage(model);
  return FileBytes(ImageOf(model));
}

TEST(ConfigFileE2E, SaveWritesTheImageAndReplacesItOnlyWhenAsked) {
  TempDir dir;
  // Running in the scratch folder makes a bare name typed at the prompt the same file as
  // dir.File() of that name.
  PtyApp p({QT77_CONFIG_BIN}, InFolder(dir.path()));
  ASSERT_TRUE(p.WaitUntil([&] { return AtMenu(p); }, kTimeout)) << p.Dump();

  p.Key("w");
  ASSERT_TRUE(p.WaitForText(21, "SAVE TO FILE    ==>", kTimeout)) << p.Dump();
  p.Send("saved.cfg");
  p.Key(keyseq::kEnter);
  ASSERT_TRUE(p.WaitForText(5, " (PRESS ANY KEY) ", kTimeout)) << p.Dump();
  EXPECT_TRUE(p.WaitForText(4, "100 %", kTimeout)) << p.Dump();
  p.Key("x");
  ASSERT_TRUE(p.WaitUntil([&] { return AtMenu(p); }, kTimeout)) << p.Dump();
  EXPECT_EQ(ReadWholeFile(dir.File("saved.cfg")), StartUpImage());

  // Contents that differ from the image tell the two answers apart: "old" must survive n, and the
  // image must be back after y.
  WriteWholeFile(dir.File("saved.cfg"), "old");
  p.Key("w");
  p.Send("saved.cfg");
  p.Key(keyseq::kEnter);
  ASSERT_TRUE(p.WaitForText(21, "REPLACE EXISTING ?? saved.cfg", kTimeout)) << p.Dump();
  p.Key("n");
  ASSERT_TRUE(p.WaitUntil([&] { return AtMenu(p); }, kTimeout)) << p.Dump();
  EXPECT_EQ(ReadWholeFile(dir.File("saved.cfg")), "old");

  p.Key("w");
  p.Send("saved.cfg");
  p.Key(keyseq::kEnter);
  ASSERT_TRUE(p.WaitForText(21, "REPLACE EXISTING ??", kTimeout)) << p.Dump();
  p.Key("y");
  ASSERT_TRUE(p.WaitForText(5, " (PRESS ANY KEY) ", kTimeout)) << p.Dump();
  p.Key("x");
  ASSERT_TRUE(p.WaitUntil([&] { return AtMenu(p); }, kTimeout)) << p.Dump();
  EXPECT_EQ(ReadWholeFile(dir.File("saved.cfg")), StartUpImage());
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1) << "no temporary file is left beside the saved one";

  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
}

// Runs R or W (`key`) on `name` up to the key that closes its status box.
void FileCommand(PtyApp& p, const char* key, const std::string& prompt, const std::string& name) {
  p.Key(key);
  ASSERT_TRUE(p.WaitForText(21, prompt, kTimeout)) << p.Dump();
  p.Send(name);
  p.Key(keyseq::kEnter);
  ASSERT_TRUE(p.WaitForText(5, " (PRESS ANY KEY) ", kTimeout)) << p.Dump();
  // Does not wait for the menu, because a refused load shows another box first; the caller waits
  // for the screen it expects.
  p.Key("x");
}

// Only for a name not yet in the folder: an existing one brings up the replace question, which
// FileCommand does not answer, so its wait for the key prompt would fail.
void SaveAs(PtyApp& p, const std::string& name) {
  FileCommand(p, "w", "SAVE TO FILE    ==>", name);
  ASSERT_TRUE(p.WaitUntil([&] { return AtMenu(p); }, kTimeout)) << p.Dump();
}

void Load(PtyApp& p, const std::string& name) { FileCommand(p, "r", "READ FROM FILE  ==>", name); }

// A text that does not import fails the test and gives an empty string, so the missing config is
// never dereferenced.
std::string ImageOfJson(const std::string& text) {
  const ImportResult imported = ImportJson(text);
  EXPECT_TRUE(imported.config.has_value()) << imported.error.Message();
  if (!imported.config) return {};
  return FileBytes(BuildImage(*imported.config));
}

TEST(ConfigFileE2E, JsonNamesSaveAndLoadTheReadableForm) {
  TempDir dir;
  PtyApp p({QT77_CONFIG_BIN}, InFolder(dir.path()));
  ASSERT_TRUE(p.WaitUntil([&] { return AtMenu(p); }, kTimeout)) << p.Dump();

  SaveAs(p, "x.json");
  std::string text = ReadWholeFile(dir.File("x.json"));
  EXPECT_TRUE(text.starts_with("{\n  \"format\": \"qt77-config\",")) << text;
  // Compared as images, so the JSON may change its layout as long as it still means the same
  // configuration.
  EXPECT_EQ(ImageOfJson(text), StartUpImage());

  // Loaded back after an edit, and saved as an image, it is the edited image.
  text.replace(text.find("\"INP 00\": \"not used\""), 20, "\"INP 00\": \"LSHIFT\"");
  WriteWholeFile(dir.File("x.json"), text);
  Load(p, "x.json");
  ASSERT_TRUE(p.WaitUntil([&] { return AtMenu(p); }, kTimeout)) << p.Dump();
  SaveAs(p, "x.cfg");
  EXPECT_EQ(ReadWholeFile(dir.File("x.cfg")), ImageOfJson(text));
  // Proves that the edit reaches the image; otherwise the check above would also pass if the load
  // had changed nothing.
  EXPECT_NE(ReadWholeFile(dir.File("x.cfg")), StartUpImage());

  WriteWholeFile(dir.File("bad.json"), "{ not json");
  Load(p, "bad.json");
  // FileCommand has already closed the status box; this second box needs a key of its own.
  EXPECT_TRUE(p.WaitForText(4, " DATA INCORRECT! ", kTimeout)) << p.Dump();
  p.Key("x");
  ASSERT_TRUE(p.WaitUntil([&] { return AtMenu(p); }, kTimeout)) << p.Dump();
  // Saving under a new name shows what the program holds in memory, which must still be the edited
  // x.json.
  SaveAs(p, "y.cfg");
  EXPECT_EQ(ReadWholeFile(dir.File("y.cfg")), ImageOfJson(text))
      << "the refused file changed nothing";

  p.Send("q");
  EXPECT_EQ(p.WaitExit(kTimeout), 0);
}

}  // namespace
}  // namespace qt77::test
