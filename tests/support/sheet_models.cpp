// The configurations of the wiring sheet's tests.
#include "support/sheet_models.h"

#include <initializer_list>

#include "model/image.h"

namespace qt77::test {

namespace {
// Builds test configurations and turns them into images, file bytes and readable text. Each
// configuration starts from a reset model, so what a builder leaves unset keeps its reset value.
// TextOf goes through ImageOf, so it reads what an encoded image holds rather than the model
// itself.
void SetPins(ConfigModel& m, std::initializer_list<char> letters) {
  int signal = 0;
  for (char letter : letters) m.working[kPinAssignment + signal++] = PinCodeOfLetter(letter);
}

void SetMacro(ConfigModel& m, int position, std::initializer_list<int16_t> make,
              std::initializer_list<int16_t> release) {
  int slot = 0;
  for (int16_t step : make) m.macros[position][slot++] = step;
  // Release steps start at this fixed slot however short the make list is; a make list longer than
  // kBreakBase would have its tail overwritten.
  slot = kBreakBase;
  for (int16_t step : release) m.macros[position][slot++] = step;
  m.codes[position] = static_cast<int16_t>(kMacroMarkerBase + position);
}
}  // namespace

ConfigModel StartUp() {
  ConfigModel m;
  ResetImage(m);
  return m;
}

ConfigModel ExamplePanel() {
  ConfigModel m = StartUp();
  m.working[kRowCount] = 2;
  m.working[kColumnCount] = 2;
  SetPins(m, {'C', 'A', 'B', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L',
              'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X'});
  m.codes[0] = 31;  // A
  m.codes[1] = 33;  // D
  m.codes[2] = 32;  // S
  SetMacro(m, 3, {44, 31, 505}, {128 + 31, 128 + 44});
  // The inputs follow the 2 x 2 crossings, at 4 plus the input number, so input 2 is position 6.
  m.codes[4] = 46;  // input 0: Z
  SetMacro(m, 6, {58, 48}, {128 + 48, 128 + 58});
  return m;
}

ConfigModel Rs232Matrix() {
  ConfigModel m = StartUp();
  m.working[kRoutingSettings] = 0x90;  // keyboard to the computer, inputs to RS-232
  m.working[kRowCount] = 12;
  m.working[kColumnCount] = 12;
  for (int p = 0; p < kMaxPositions; ++p) m.codes[p] = static_cast<int16_t>(p);
  m.codes[143] = kRs232NotUsed;
  return m;
}

ImageBytes ImageOf(ConfigModel model) {
  // Encodes the by-value copy, so the caller's model stays as it was.
  EncodeImage(model);
  return WorkingBytes(model);
}

std::string FileBytes(const ImageBytes& image) { return std::string(image.begin(), image.end()); }

ConfigText TextOf(const ConfigModel& model) { return ReadConfig(ImageOf(model)).value(); }

}  // namespace qt77::test
