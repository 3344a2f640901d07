// Configurations the wiring sheet is drawn from in tests: the example panel
// (two rows, two columns, two macros), a full 12x12 RS-232 matrix and the
// start-up configuration.
#pragma once

#include <string>

#include "model/model.h"
#include "text/config_text.h"

namespace qt77::test {

// Rows on pins C and A, columns on B and D, twenty inputs on E..X. Crossings:
// A, D, S and a macro (LEFT SHIFT and A, 50 ms delay, released in reverse);
// input 0 sends Z, input 2 runs a macro of LEFT CTRL and C, the rest nothing.
ConfigModel ExamplePanel();
// 12 rows on A..L, 12 columns on M..X, RS-232 codes: crossing (r, c) sends
// r * 12 + c, except the last, which sends nothing.
ConfigModel Rs232Matrix();
ConfigModel StartUp();
// What saving `model` writes, and its readable form.
ImageBytes ImageOf(ConfigModel model);
// An image as the bytes of its file.
std::string FileBytes(const ImageBytes& image);
ConfigText TextOf(const ConfigModel& model);

}  // namespace qt77::test
