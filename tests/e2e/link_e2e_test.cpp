// Upload and download through the real program, with the simulator as the
// device on a pseudo-terminal: upload then save and compare the file, load a
// file then download and compare the simulator's image, an absent device and
// a missing port.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/image.h"
#include "model/model.h"
#include "support/pty_app.h"
#include "support/ser2net_process.h"
#include "support/sim_process.h"

namespace qt77::test {
namespace {

constexpr int kTimeout = 10000;

// A configuration as the encoder writes it: a 3 by 4 matrix with some keys,
// one macro, RS-232 codes off, the inputs on the remaining pins.
std::string EncodedImage(int variant) {
  ConfigModel m;
  ResetImage(m);
  ResetCodeTable(m);
  m.working[kRowCount] = 3;
  m.working[kColumnCount] = 4;
  for (int p = 0; p < 12; ++p) m.codes[static_cast<size_t>(p)] = static_cast<int16_t>(p + variant);
  m.macros[5][0] = 30;
  m.macros[5][1] = static_cast<int16_t>(31 + variant);
  m.macros[5][16] = 158;
  UpdateMacroMarker(m, 5);
  m.working[kTypematicSettings] = static_cast<int16_t>(40 + variant);
  EncodeImage(m);
  std::string image(512, '\0');
  for (int a = 0; a < 512; ++a) image[static_cast<size_t>(a)] = static_cast<char>(m.working[a]);
  return image;
}

// The image the program would save after taking `image` over.
std::string ReEncoded(const std::string& image) {
  ConfigModel m;
  ResetImage(m);
  for (int a = 0; a < 512; ++a) m.received[static_cast<size_t>(a)] = static_cast<uint8_t>(image[a]);
  EXPECT_TRUE(DecodeImage(m));
  EncodeImage(m);
  std::string out(512, '\0');
  for (int a = 0; a < 512; ++a) out[static_cast<size_t>(a)] = static_cast<char>(m.working[a]);
  return out;
}

struct Program : PtyApp {
  Program(const std::string& com1, const std::string& folder)
      : PtyApp({QT77_CONFIG_BIN, "--com1", com1}, Options(folder)) {}
  static PtyOptions Options(const std::string& folder) {
    PtyOptions o;
    o.working_directory = folder;
    return o;
  }
  void WaitForMenu() {
    ASSERT_TRUE(WaitUntil([&] { return CursorRow() == 8 && CursorColumn() == 65; }, kTimeout))
        << Dump();
  }
  // The status box line at row r, columns 62..78.
  std::string StatusLine(int r) const {
    const std::u32string row = RowCodepoints(r);
    std::string text;
    for (size_t c = 61; c < 78 && c < row.size(); ++c) text.push_back(static_cast<char>(row[c]));
    return text;
  }
  bool WaitForStatus(int r, const std::string& text) {
    return WaitUntil([&] { return StatusLine(r) == text; }, kTimeout);
  }
  // U to its end, the status box at 100 %, and the key that closes it.
  void Upload() {
    Key("u");
    ASSERT_TRUE(WaitForStatus(5, " (PRESS ANY KEY) ")) << Dump();
    EXPECT_EQ(StatusLine(3), " LOADING CONFIG  ");
    EXPECT_EQ(StatusLine(4), "     100 %       ");
    Key(" ");
  }
  // Answers the file box with a name and waits for the end of the transfer.
  void FileCommand(const char* key, const char* prompt, const std::string& name) {
    Key(key);
    ASSERT_TRUE(WaitForText(21, prompt, kTimeout)) << Dump();
    Send(name + "\r");
    ASSERT_TRUE(WaitForStatus(5, " (PRESS ANY KEY) ")) << Dump();
    EXPECT_EQ(StatusLine(4), "     100 %       ");
    Key(" ");
  }
};

TEST(LinkE2E, UploadFromTheDeviceThenSaveGivesTheDevicesImage) {
  TempDir dir;
  const std::string device_image = EncodedImage(1);
  ASSERT_EQ(ReEncoded(device_image), device_image) << "the test image must be the encoder's";
  WriteWholeFile(dir.File("device.bin"), device_image);
  SimProcess sim(QT77_SIM_BIN, {"--load", dir.File("device.bin")});
  ASSERT_FALSE(sim.device().empty());
  Program p(sim.device(), dir.path());
  p.WaitForMenu();
  p.Upload();
  ASSERT_TRUE(p.WaitForStatus(5, std::string(17, ' '))) << p.Dump();
  EXPECT_NE(p.Row(7).find("Number of Rows =  3"), std::string::npos) << p.Dump();
  EXPECT_NE(p.Row(8).find("Number of Cols =  4"), std::string::npos) << p.Dump();
  p.FileCommand("w", "SAVE TO FILE", "saved.bin");
  EXPECT_EQ(ReadWholeFile(dir.File("saved.bin")), device_image);
}

// COM1 on a serial server: the menu's U over Telnet with COM-PORT-CONTROL,
// through ser2net in front of the simulator.
TEST(LinkE2E, ACom1OnASerialServerUploadsThroughIt) {
  if (!Ser2netInstalled()) GTEST_SKIP() << "ser2net is not installed";
  TempDir dir;
  const std::string device_image = EncodedImage(1);
  WriteWholeFile(dir.File("device.bin"), device_image);
  SimProcess sim(QT77_SIM_BIN, {"--load", dir.File("device.bin")});
  ASSERT_FALSE(sim.device().empty());
  Ser2netProcess server(sim.device(), dir.path());
  ASSERT_TRUE(server.ready());
  Program p(server.rfc2217(), dir.path());
  p.WaitForMenu();
  p.Upload();
  p.FileCommand("w", "SAVE TO FILE", "saved.bin");
  EXPECT_EQ(ReadWholeFile(dir.File("saved.bin")), device_image);
}

TEST(LinkE2E, ThePercentageRunsWhileTheLineIsBusy) {
  TempDir dir;
  SimProcess sim(QT77_SIM_BIN, {"--baud", "9600"});
  ASSERT_FALSE(sim.device().empty());
  Program p(sim.device(), dir.path());
  p.WaitForMenu();
  p.Write("u");
  ASSERT_TRUE(p.WaitForStatus(3, " LOADING CONFIG  ")) << p.Dump();
  // At 9600 baud the upload takes about two seconds: the terminal must show
  // figures between the first and the last, not only the final 100 %.
  std::vector<std::string> seen;
  p.WaitUntil(
      [&] {
        const std::string line = p.StatusLine(4);
        if (seen.empty() || seen.back() != line) seen.push_back(line);
        return line == "     100 %       ";
      },
      kTimeout);
  EXPECT_GT(seen.size(), 5u) << "figures seen: " << seen.size();
  EXPECT_EQ(seen.back(), "     100 %       ");
}

TEST(LinkE2E, LoadAFileThenDownloadGivesTheDeviceThatFile) {
  TempDir dir;
  const std::string file_image = EncodedImage(2);
  ASSERT_EQ(ReEncoded(file_image), file_image) << "the test image must be the encoder's";
  WriteWholeFile(dir.File("config.bin"), file_image);
  SimProcess sim(QT77_SIM_BIN, {"--save", dir.File("device.bin"), "--trace", dir.File("trace")});
  ASSERT_FALSE(sim.device().empty());
  Program p(sim.device(), dir.path());
  p.WaitForMenu();
  p.FileCommand("r", "READ FROM FILE", "config.bin");
  p.Key("d");
  ASSERT_TRUE(p.WaitForStatus(5, " (PRESS ANY KEY) ")) << p.Dump();
  EXPECT_EQ(p.StatusLine(3), " SETTING CONFIG  ");
  EXPECT_EQ(p.StatusLine(4), "     100 %       ");
  p.Key(" ");
  ASSERT_TRUE(p.WaitForStatus(5, std::string(17, ' '))) << p.Dump();
  EXPECT_EQ(sim.Stop(), 0);
  EXPECT_EQ(ReadWholeFile(dir.File("device.bin")), file_image);
  const std::vector<std::string> trace = Lines(ReadWholeFile(dir.File("trace")));
  ASSERT_EQ(trace.size(), 516u);
  EXPECT_EQ(trace[0], "E");
  EXPECT_EQ(trace[1], "K");
  EXPECT_EQ(trace[2], "W 0 0 " + std::to_string(static_cast<uint8_t>(file_image[0])));
  EXPECT_EQ(trace[513], "W 1 255 " + std::to_string(static_cast<uint8_t>(file_image[511])));
  EXPECT_EQ(trace[514], "S");
  EXPECT_EQ(trace[515], "Q");
}

// A device fault the simulator plays, the command key, and what the status
// box shows on its middle line at the end of the transfer.
struct FaultCase {
  const char* name;
  std::vector<std::string> sim_options;
  const char* key;
  std::string row4;
  bool completes;  // the transfer ends with Q
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class LinkFaultE2E : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LinkFaultE2E, TheProgramEndsTheTransferAsTheDeviceBehaves) {
  const FaultCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> options = c.sim_options;
  options.insert(options.end(), {"--trace", dir.File("trace")});
  SimProcess sim(QT77_SIM_BIN, options);
  ASSERT_FALSE(sim.device().empty());
  Program p(sim.device(), dir.path());
  p.WaitForMenu();
  p.Key(c.key);
  ASSERT_TRUE(p.WaitForStatus(4, c.row4)) << p.Dump();
  p.Key(" ");
  EXPECT_TRUE(p.WaitForStatus(4, std::string(17, ' '))) << p.Dump();
  EXPECT_EQ(sim.Stop(), 0);
  const std::vector<std::string> trace = Lines(ReadWholeFile(dir.File("trace")));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back() == "Q", c.completes) << trace.back();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkFaultE2E,
    ::testing::Values(
        FaultCase{"StopsAtAddress100", {"--quiet-after", "102"}, "d", " DATA INCORRECT! ", false},
        FaultCase{"TwoByteReply", {"--double-at", "7"}, "u", " DATA INCORRECT! ", false},
        FaultCase{"LatePing", {"--ping-delay", "2500"}, "u", "NO QT-77 RESPONSE", false},
        FaultCase{"OddReplyBytes",
                  {"--reply-e", "0", "--reply-k", "0", "--reply-w", "255", "--reply-s", "13"},
                  "d",
                  "     100 %       ",
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// A device that answers one R or W twice, the copy late: wherever the copy
// lands, even after the last reply, the transfer ends with the data error,
// without Q, and an upload leaves the configuration as it was. A copy 20 ms
// late lands among the later commands; after the last reply only the quiet
// window (25 ms) is left to catch it, so there it comes 2 ms late, which
// leaves a simulator slowed by a busy machine 23 ms to send it.
struct DoubleCase {
  const char* key;
  int address;
  int gap_ms = 20;
};

void PrintTo(const DoubleCase& c, std::ostream* os) { *os << c.key << c.address; }

class LinkDoubleReplyE2E : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(LinkDoubleReplyE2E, ALateCopyOfAReplyFailsTheTransfer) {
  const DoubleCase& c = GetParam();
  TempDir dir;
  WriteWholeFile(dir.File("device.bin"), EncodedImage(1));
  SimProcess sim(QT77_SIM_BIN,
                 {"--load", dir.File("device.bin"), "--double-at", std::to_string(c.address),
                  "--double-gap", std::to_string(c.gap_ms), "--trace", dir.File("trace")});
  ASSERT_FALSE(sim.device().empty());
  Program p(sim.device(), dir.path());
  p.WaitForMenu();
  const std::string rows = p.Row(7), columns = p.Row(8);
  p.Key(c.key);
  ASSERT_TRUE(p.WaitForStatus(4, " DATA INCORRECT! ")) << p.Dump();
  p.Key(" ");
  EXPECT_TRUE(p.WaitForStatus(4, std::string(17, ' '))) << p.Dump();
  EXPECT_EQ(p.Row(7), rows);
  EXPECT_EQ(p.Row(8), columns);
  EXPECT_EQ(sim.Stop(), 0);
  const std::vector<std::string> trace = Lines(ReadWholeFile(dir.File("trace")));
  ASSERT_FALSE(trace.empty());
  EXPECT_NE(trace.back(), "Q");
}

INSTANTIATE_TEST_SUITE_P(Table, LinkDoubleReplyE2E,
                         ::testing::Values(DoubleCase{"u", 0}, DoubleCase{"u", 100},
                                           DoubleCase{"u", 511, 2}, DoubleCase{"d", 0},
                                           DoubleCase{"d", 100}, DoubleCase{"d", 511, 2}),
                         [](const auto& info) {
                           return std::string(info.param.key) + std::to_string(info.param.address);
                         });

TEST(LinkE2E, AnAbsentDeviceGivesTheNoResponseMessage) {
  TempDir dir;
  SimProcess sim(QT77_SIM_BIN, {"--silent"});
  ASSERT_FALSE(sim.device().empty());
  Program p(sim.device(), dir.path());
  p.WaitForMenu();
  const int beeps = p.Beeps();
  p.Key("d");
  ASSERT_TRUE(p.WaitForStatus(4, "NO QT-77 RESPONSE")) << p.Dump();
  EXPECT_EQ(p.StatusLine(3), "***** ERROR *****");
  EXPECT_EQ(p.Beeps(), beeps + 1);
  p.Key(" ");
  EXPECT_TRUE(p.WaitForStatus(4, std::string(17, ' '))) << p.Dump();
}

TEST(LinkE2E, AMissingPortGivesTheDataErrorOnUpload) {
  TempDir dir;
  Program p("/dev/qt77-no-such-port", dir.path());
  p.WaitForMenu();
  p.Key("u");
  ASSERT_TRUE(p.WaitForStatus(4, " DATA INCORRECT! ")) << p.Dump();
  p.Key(" ");
  EXPECT_TRUE(p.WaitForStatus(3, std::string(17, ' '))) << p.Dump();
  EXPECT_NE(p.Row(2).find("<< COM1 >>"), std::string::npos);
}

}  // namespace
}  // namespace qt77::test
