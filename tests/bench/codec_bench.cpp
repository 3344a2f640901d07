// Prints how many encodes and decodes of the configuration image the codec
// manages a second: a 12 by 12 matrix whose every key carries a short macro,
// and the start-up image. Prints figures only; never fails on them.
#include <chrono>
#include <cstdio>

#include "model/image.h"

namespace qt77 {
namespace {

using BenchClock = std::chrono::steady_clock;

// 12 rows and 12 columns on the pins in reverse letter order, so that the
// device order differs from the slot order; every key makes two codes.
ConfigModel FullMatrix() {
  ConfigModel model;
  ResetImage(model);
  model.working[kRowCount] = 12;
  model.working[kColumnCount] = 12;
  for (int s = 0; s < kSignalCount; ++s) {
    model.working[kPinAssignment + s] = kPinCodes[kSignalCount - 1 - s];
  }
  for (int p = 0; p < kMaxPositions; ++p) {
    model.codes[p] = static_cast<int16_t>(kMacroMarkerBase + p);
    model.macros[p][0] = static_cast<int16_t>(1 + p % 100);
    model.macros[p][1] = static_cast<int16_t>(2 + p % 100);
  }
  return model;
}

void ReceiveWorkingImage(ConfigModel& model) { model.received = WorkingBytes(model); }

// Runs `step` on `model` for about a quarter of a second; calls per second.
template <typename Step>
double PerSecond(ConfigModel& model, Step step) {
  const auto start = BenchClock::now();
  const auto until = start + std::chrono::milliseconds(250);
  long calls = 0;
  while (BenchClock::now() < until) {
    for (int i = 0; i < 100; ++i) step(model);
    calls += 100;
  }
  const std::chrono::duration<double> spent = BenchClock::now() - start;
  return static_cast<double>(calls) / spent.count();
}

void Measure(const char* name, ConfigModel model) {
  const double encodes = PerSecond(model, [](ConfigModel& m) { EncodeImage(m); });
  ReceiveWorkingImage(model);
  const double decodes = PerSecond(model, [](ConfigModel& m) { DecodeImage(m); });
  std::printf("codec: %-18s %10.0f encodes/s %10.0f decodes/s\n", name, encodes, decodes);
}

}  // namespace
}  // namespace qt77

int main() {
  qt77::ConfigModel start_up;
  qt77::ResetImage(start_up);
  qt77::Measure("12x12 with macros", qt77::FullMatrix());
  qt77::Measure("start-up image", start_up);
  return 0;
}
