// The sample configuration in examples/: it loads as the small panel the demo
// and the man pages describe, so U in the demo shows a real table.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/image.h"
#include "model/key_labels.h"

namespace qt77 {
namespace {

// Loads the sample keypad configuration through the real decoder and checks the model that comes
// out. The fixture reads the file into the received bytes and decodes them, so each test starts
// from filled working cells, codes and macros; a failed assertion there keeps the test's body from
// running. Key names are compared with the blanks around each label line removed.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A code's two label lines without their blanks: "!1", "BACKSPACE".
std::string KeyName(const ConfigModel& m, int position) {
  const LabelLines label = KeyLabel(m.codes[position]);
  return Trimmed(label.top) + Trimmed(label.bottom);
}

class KeypadExample : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(QT77_SOURCE_DIR "/examples/keypad.cfg", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // The size is checked before the copy, which reads all 512 positions; a missing file gives an
    // empty vector and stops here too.
    ASSERT_EQ(bytes.size(), 512u) << "a configuration file is the 512 bytes of the image";
    for (int a = 0; a < kImageSize; ++a) m.received[a] = static_cast<uint8_t>(bytes[a]);
    ASSERT_TRUE(DecodeImage(m));
  }
  ConfigModel m;
};

TEST_F(KeypadExample, FourByFourMatrixOfDigitsOnPinsAToH) {
  ASSERT_EQ(m.RowCount(), 4);
  ASSERT_EQ(m.ColumnCount(), 4);
  for (int slot = 0; slot < 24; ++slot) {
    EXPECT_EQ(PinLetter(m.working[kPinAssignment + slot]), 'A' + slot) << "slot " << slot;
  }
  const std::vector<std::vector<std::string>> keys = {{"!1", "@2", "#3", "BACKSPACE"},
                                                      {"$4", "%5", "^6", "DEL"},
                                                      {"&7", "*8", "(9", "ESC"},
                                                      {"_-", ")0", "+=", "ENTER"}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(KeyName(m, PositionIndex(m, r, c)), keys[r][c]) << "row " << r << " col " << c;
    }
  }
}

TEST_F(KeypadExample, TwoInputsInUseOneOfThemAMacro) {
  EXPECT_EQ(KeyName(m, InputPositionIndex(m, 0)), "F1");
  const int macro = InputPositionIndex(m, 1);
  ASSERT_TRUE(MacroPresent(m, macro));
  EXPECT_EQ(m.codes[macro], kMacroMarkerBase + macro);
  // O down and up, K down and up, 200 ms, Enter down and up.
  const std::vector<int16_t> make(m.macros[macro].begin(), m.macros[macro].begin() + 8);
  EXPECT_EQ(make, (std::vector<int16_t>{25, 153, 38, 166, 520, 43, 171, 0}));
  for (int k = 2; k < DiscreteInputCount(m); ++k) {
    EXPECT_EQ(m.codes[InputPositionIndex(m, k)], 0) << "input " << k << " not used";
  }
}

TEST_F(KeypadExample, OptionsAreTheStartUpDefaults) {
  ConfigModel defaults;
  ResetImage(defaults);
  // Expected values come from a freshly reset model, not from numbers written here, so the sample
  // has to follow a change of the defaults.
  for (int a = kTypematicSettings; a <= kKeyboardSettings; ++a) {
    EXPECT_EQ(m.working[a], defaults.working[a]) << "cell " << a;
  }
}

}  // namespace
}  // namespace qt77
