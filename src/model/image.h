// The configuration image codec: the device order of the key positions, the
// macro packing of the macro area, and the encoder and decoder between the
// configuration model and the 512-byte image. No screen, no I/O.
#pragma once

#include "model/model.h"

namespace qt77 {

// The last cell a macro step may end in, and the cell that takes the codes of
// positions on a signal with no valid pin.
inline constexpr int kNoPinCell = kMacroAreaEnd;
// The highest macro number whose marker 128 + n still fits a byte.
inline constexpr int kMaxMacroNumber = 255 - kMacroMarkerBase;

// True when the row and column counts describe a layout: each at most 23 and
// together at most 24.
bool LayoutValid(int rows, int columns);

// Image cell of the crossing of row r and column c, or of discrete input k,
// in device order (ranked by pin letter); kNoPinCell when a signal of it has
// no valid pin, or when LayoutValid rejects the model's row and column counts.
int CrossingCell(const ConfigModel& model, int row, int column);
int InputCell(const ConfigModel& model, int input);

// Rewrites the macro area from the macro table and renumbers the code area's
// macro cells 128 + n. Returns true when steps or whole macros did not fit.
bool PackMacros(ConfigModel& model);
// Rebuilds the macro lists of the positions whose cells carry a macro, and
// renumbers their code table entries to their markers.
void UnpackMacros(ConfigModel& model);

// Writes the code area in device order and packs the macros; afterwards every
// working image cell holds 0..255. Returns true when macro steps or whole
// macros were left out.
bool EncodeImage(ConfigModel& model);
// Takes the received image into the working image, the code table and the
// macro table. Returns false, and changes nothing, when the image's row and
// column counts describe no layout.
bool DecodeImage(ConfigModel& model);
// The working image's cells as the bytes that a download or a save sends:
// the one conversion of the model to bytes.
ImageBytes WorkingBytes(const ConfigModel& model);

}  // namespace qt77
