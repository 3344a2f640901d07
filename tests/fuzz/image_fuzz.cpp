// libFuzzer target for the image decoder and the encoder of what it decoded:
// any 512 bytes (shorter inputs padded with zeros, longer ones cut) must
// decode and re-encode without touching memory out of bounds, and the
// re-encoded image must hold bytes only. When the decoder accepts the image
// and its 24 pins are distinct and valid, the encoding is settled after one
// decode: decoding it and encoding again gives it back byte for byte, and, when
// the encoder left nothing out, that decode gives the model the first decode
// gave (see BlockOutsideLayout for the one kind of image left out).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "model/image.h"

namespace {

[[noreturn]] void Fail(const char* what, int at, int got, int wanted) {
  std::fprintf(stderr, "%s %d: %d, expected %d\n", what, at, got, wanted);
  std::abort();
}

void RequireBytes(const qt77::ConfigModel& model) {
  for (int a = 0; a < qt77::kImageSize; ++a) {
    if (model.working[a] < 0 || model.working[a] > 255) {
      Fail("re-encoded cell", a, model.working[a], 0);
    }
  }
}

// The working image as the device would receive it.
std::array<uint8_t, qt77::kImageSize> Sent(const qt77::ConfigModel& model) {
  std::array<uint8_t, qt77::kImageSize> bytes{};
  std::copy(model.working.begin(), model.working.end(), bytes.begin());
  return bytes;
}

bool PinsDistinctAndValid(const qt77::ConfigModel& model) {
  std::array<bool, qt77::kSignalCount> seen{};
  for (int s = 0; s < qt77::kSignalCount; ++s) {
    const int pin = qt77::PinNumber(model.working[qt77::kPinAssignment + s]);
    if (pin < 0 || seen[static_cast<size_t>(pin)]) return false;
    seen[static_cast<size_t>(pin)] = true;
  }
  return true;
}

// The encoder gives a block to a code area cell outside the layout whose old
// value happens to be the marker of a position; the decoder drops such a
// block. Images with one are left out of the round trip.
bool BlockOutsideLayout(const qt77::ConfigModel& model) {
  if (qt77::UsesRs232Codes(model)) return false;
  const int used = model.RowCount() * model.ColumnCount() + qt77::DiscreteInputCount(model);
  for (int a = used; a <= qt77::kCodeAreaEnd; ++a) {
    if (qt77::IsMacroMarker(model.working[a])) return true;
  }
  return false;
}

// A model freshly decoded from `from`'s encoding, encoded again.
qt77::ConfigModel DecodeEncoding(const qt77::ConfigModel& from) {
  qt77::ConfigModel model;
  model.received = Sent(from);
  if (!qt77::DecodeImage(model)) Fail("encoding refused, rows", from.RowCount(), 0, 0);
  qt77::EncodeImage(model);
  return model;
}

void RequireSameImage(const qt77::ConfigModel& got, const qt77::ConfigModel& wanted) {
  for (int a = 0; a < qt77::kImageSize; ++a) {
    if (got.working[a] != wanted.working[a]) {
      Fail("second encoding, cell", a, got.working[a], wanted.working[a]);
    }
  }
}

// A position's code table entry as the key editor would leave it: a macro
// marker with empty lists means "not used".
int Code(const qt77::ConfigModel& model, int position) {
  const int code = model.codes[position];
  const bool marker = !qt77::UsesRs232Codes(model) && qt77::IsMacroMarker(code);
  return marker && !qt77::MacroPresent(model, position) ? 0 : code;
}

// The code table entries of the positions and their make and break lists up
// to the first empty step (the encoder stops a list there).
void RequireSameModel(const qt77::ConfigModel& got, const qt77::ConfigModel& wanted) {
  for (int p = 0; p < qt77::kMaxPositions; ++p) {
    if (Code(got, p) != Code(wanted, p)) Fail("code of position", p, Code(got, p), Code(wanted, p));
    for (const int base : {0, qt77::kBreakBase}) {
      for (int i = base; i < base + qt77::kStepsPerList; ++i) {
        const int step = got.macros[p][i];
        if (step != wanted.macros[p][i])
          Fail("macro step of position", p, step, wanted.macros[p][i]);
        if (step == 0) break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qt77::ConfigModel model;
  qt77::ResetImage(model);
  std::copy_n(data, std::min(size, static_cast<size_t>(qt77::kImageSize)), model.received.begin());
  const bool accepted = qt77::DecodeImage(model);
  const bool dropped = qt77::EncodeImage(model);
  RequireBytes(model);
  if (accepted && PinsDistinctAndValid(model) && !BlockOutsideLayout(model)) {
    const qt77::ConfigModel again = DecodeEncoding(model);
    RequireSameImage(again, model);
    if (!dropped) RequireSameModel(again, model);
  }
  // Once more from the image just written, over the tables the first round
  // left behind.
  model.received = Sent(model);
  qt77::DecodeImage(model);
  qt77::EncodeImage(model);
  RequireBytes(model);
  return 0;
}
