// The sections of the wiring sheet and what they share: the page's regions,
// the look of each pin role, and the short names of signals. Internal to
// src/sheet/.
#pragma once

#include <string>
#include <string_view>

#include "sheet/sheet_input.h"
#include "sheet/svg_writer.h"

namespace qt77::sheet {

// The page and its regions, in millimetres.
inline constexpr double kPageWidth = 297;
inline constexpr double kPageHeight = 210;
inline constexpr double kMargin = 10;
inline constexpr Box kTitleRegion{kMargin, 8, kPageWidth - 2 * kMargin, 25};
inline constexpr Box kHeaderRegion{kMargin, 37, kPageWidth - 2 * kMargin, 27};
inline constexpr Box kMatrixRegion{kMargin, 68, 140, 80};
inline constexpr Box kInputRegion{155, 68, 58, 80};
inline constexpr Box kMacroRegion{218, 68, 69, 80};
inline constexpr Box kKeyboardRegion{kMargin, 152, kPageWidth - 2 * kMargin, 52};

inline constexpr std::string_view kInk = "#000000";
inline constexpr std::string_view kFaint = "#808080";
inline constexpr double kHeadingSize = 3.4;

// A role's fill colour, stroke pattern and legend text: the pattern and the
// text tell the roles apart where the colours print as greys.
struct RoleLook {
  std::string_view fill;
  std::string_view dash;
  double stroke_width;
  std::string_view legend;
};
RoleLook LookOf(PinRole role);
Paint RolePaint(PinRole role);
// A cell's text centred in its box, its detail (an RS-232 code's hex) below
// it; "not used" in grey italics, macros in bold.
void DrawCell(SvgWriter& svg, const Box& box, const SheetCell& cell);

void DrawHeading(SvgWriter& svg, const Box& region, std::string_view text);
void DrawTitleBlock(SvgWriter& svg, const SheetInput& input);
void DrawHeader(SvgWriter& svg, const SheetInput& input);
void DrawMatrix(SvgWriter& svg, const SheetMatrix& matrix);
void DrawInputs(SvgWriter& svg, const std::vector<SheetInputRow>& inputs);
void DrawMacros(SvgWriter& svg, const std::vector<SheetMacro>& macros);
void DrawKeyboard(SvgWriter& svg, const SheetInput& input);

}  // namespace qt77::sheet
