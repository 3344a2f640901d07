// Prints what writing files, reading the readable form and describing ports
// cost: the wiring sheet of a full configuration written with -o against the
// same sheet on standard output, the import of its JSON form against the
// bare JSON parse of the same text, and `ports` with one name against 256.
// Prints figures only; never fails on them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "model/image.h"
#include "support/pty_app.h"
#include "text/config_json.h"

namespace qt77::test {
namespace {

using BenchClock = std::chrono::steady_clock;
constexpr int kRuns = 20;

// A 12 by 12 matrix every key of which sends a key or a short macro, as W
// saves it.
std::string FullImage() {
  ConfigModel model;
  ResetImage(model);
  model.working[kRowCount] = 12;
  model.working[kColumnCount] = 12;
  for (int s = 0; s < kSignalCount; ++s) model.working[kPinAssignment + s] = kPinCodes[s];
  for (int p = 0; p < kMaxPositions; ++p) {
    if (p % 6 != 0) {
      model.codes[p] = static_cast<int16_t>(1 + p % 100);
      continue;
    }
    model.codes[p] = static_cast<int16_t>(kMacroMarkerBase + p);
    model.macros[p][0] = static_cast<int16_t>(1 + p % 100);
    model.macros[p][kBreakBase] = static_cast<int16_t>(kBreakOffset + 1 + p % 100);
  }
  EncodeImage(model);
  std::string image(kImageSize, '\0');
  for (int a = 0; a < kImageSize; ++a) image[a] = static_cast<char>(model.working[a]);
  return image;
}

// Milliseconds per run of the shell command, the mean of `runs`.
double MsPerCommand(const std::string& command, int runs = kRuns) {
  const auto start = BenchClock::now();
  for (int i = 0; i < runs; ++i) {
    if (std::system(command.c_str()) != 0) return -1;
  }
  return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count() / runs;
}

// Microseconds per call of `step`, over about a quarter of a second.
template <typename Step>
double MicrosecondsPer(Step step) {
  const auto start = BenchClock::now();
  const auto until = start + std::chrono::milliseconds(250);
  long calls = 0;
  while (BenchClock::now() < until) {
    step();
    ++calls;
  }
  return std::chrono::duration<double, std::micro>(BenchClock::now() - start).count() / calls;
}

void SheetFigures(const TempDir& dir) {
  const std::string show =
      std::string(QT77_CONFIG_BIN) + " show " + dir.File("full.cfg") + " --svg";
  const double to_stdout = MsPerCommand(show + " >/dev/null");
  const double to_file = MsPerCommand(show + " -o " + dir.File("sheet.svg"));
  std::printf("show --svg, 12x12 matrix: %.1f ms to stdout, %.1f ms with -o (%.2fx)\n", to_stdout,
              to_file, to_file / to_stdout);
}

void ImportFigures(const TempDir& dir) {
  const std::string json = ReadWholeFile(dir.File("full.json"));
  size_t kept = 0;  // so that no call is optimised away
  const double parse = MicrosecondsPer([&] { kept += nlohmann::ordered_json::parse(json).size(); });
  const double import = MicrosecondsPer([&] { kept += ImportJson(json).config ? 1 : 0; });
  std::printf("import of the 12x12 JSON form: %.0f us, the JSON parse alone %.0f us (%.1fx)\n",
              import, parse, import / parse);
  if (kept == 0) std::printf("(no import succeeded)\n");
}
// `ports` looks for the holder of every name it is given.
void PortsFigures() {
  const std::string ports = std::string(QT77_CONFIG_BIN) + " ports";
  std::string many = ports;
  for (int i = 0; i < 256; ++i) many += " /dev/null";
  const double one = MsPerCommand(ports + " /dev/null >/dev/null");
  const double all = MsPerCommand(many + " >/dev/null", 3);
  std::printf("ports: %.1f ms for 1 name, %.1f ms for 256 names (%.1fx)\n", one, all, all / one);
}
}  // namespace
}  // namespace qt77::test

int main() {
  const qt77::test::TempDir dir;
  qt77::test::UseUserFoldersIn(dir);
  qt77::test::WriteWholeFile(dir.File("full.cfg"), qt77::test::FullImage());
  const std::string exported = std::string(QT77_CONFIG_BIN) + " export " + dir.File("full.cfg") +
                               " -o " + dir.File("full.json");
  if (std::system(exported.c_str()) != 0) return 1;
  qt77::test::SheetFigures(dir);
  qt77::test::ImportFigures(dir);
  qt77::test::PortsFigures();
  return 0;
}
