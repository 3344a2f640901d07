// The demo's sample configuration decodes to the panel it stands for: a 4x4
// keypad of the numeric keys, Esc on the first discrete input, a macro on the
// second.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "model/image.h"

namespace qt77 {
namespace {

TEST(DemoSample, IsAKeypadWithTwoInputsAndAMacro) {
  std::ifstream in(std::string(QT77_SAMPLES) + "/demo-panel.cfg", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 512u);
  ConfigModel m;
  ResetImage(m);
  for (size_t a = 0; a < 512; ++a) m.received[a] = static_cast<uint8_t>(bytes[a]);
  ASSERT_TRUE(DecodeImage(m));
  EXPECT_EQ(m.RowCount(), 4);
  EXPECT_EQ(m.ColumnCount(), 4);
  const int keypad[16] = {91, 96, 101, 95, 92, 97, 102, 100, 93, 98, 103, 105, 99, 104, 108, 106};
  for (int p = 0; p < 16; ++p) EXPECT_EQ(m.codes[static_cast<size_t>(p)], keypad[p]) << p;
  EXPECT_EQ(m.codes[static_cast<size_t>(InputPositionIndex(m, 0))], 110) << "Esc";
  EXPECT_TRUE(MacroPresent(m, InputPositionIndex(m, 1)));
}

}  // namespace
}  // namespace qt77
