// The wiring sheet's page: the title block with the options, the 24-pin header
// drawn as a connector with its legend, and the order of the sections.
#include "sheet/sheet.h"

#include "sheet/sheet_parts.h"
#include "text/config_text.h"

namespace qt77 {

namespace sheet {

// Draws one page by passing a single SvgWriter through the section functions, each of which places
// its marks inside a fixed region. RenderSheet sets their order and takes the finished text from
// the writer at the end. LookOf holds the colours and frames of the pin roles for both the header
// pins and the legend, so the two agree. The four frames differ as well as the fills, which keeps
// roles distinct on a print without colour. SignalName supplies the words on the pins, and the
// same words name the lines of the matrix and inputs.
RoleLook LookOf(PinRole role) {
  switch (role) {
    case PinRole::Row:
      return {"#9ecae1", "", 0.5, "matrix row (solid frame)"};
    case PinRole::Column:
      return {"#fdbe85", "1.2 0.6", 0.5, "matrix column (dashed frame)"};
    case PinRole::Input:
      return {"#c7e9c0", "0.25 0.45", 0.5, "discrete input (dotted frame)"};
    // Unused leaves the switch for the return below it, which also answers for a value outside the
    // enum.
    case PinRole::Unused:
      break;
  }
  return {"#ffffff", "", 0.15, "unused (thin frame)"};
}

Paint RolePaint(PinRole role) {
  const RoleLook look = LookOf(role);
  return {.fill = look.fill, .stroke = kInk, .stroke_width = look.stroke_width, .dash = look.dash};
}

// The text's baseline is 2.6 below the region's top; the header's pins start at 4.5, so the
// heading has that strip to itself.
void DrawHeading(SvgWriter& svg, const Box& region, std::string_view text) {
  svg.Text(region.x, region.y + 2.6, text, {.size = kHeadingSize, .bold = true});
}

namespace {
// A key name too long for one line of its cell goes on two, split at the
// blank nearest its middle ("LEFT" over "SHIFT").
std::vector<std::string> CellLines(const SheetCell& cell, double width, double size) {
  // A detail already takes the second line, so a text that has one is never split.
  if (!cell.detail.empty()) return {cell.text, cell.detail};
  // A word too long for the cell even at the smallest size goes on two lines
  // halved ("BACK" over "SPACE").
  if (cell.text.find(' ') == std::string::npos &&
      FitSize(cell.text, width, size, true) < kSmallestText) {
    const size_t half = (cell.text.size() + 1) / 2;
    return {cell.text.substr(0, half), cell.text.substr(half)};
  }
  // Looks for a blank to the left from the middle and to the right from it; a tie goes to the left
  // one. "LEFT SHIFT" has 10 characters, so the middle is 5, the left search finds 4, the right
  // search finds none, and the split is at 4.
  const size_t middle = cell.text.size() / 2;
  const size_t before = cell.text.rfind(' ', middle), after = cell.text.find(' ', middle);
  const size_t split = before == std::string::npos         ? after
                       : after == std::string::npos        ? before
                       : middle - before <= after - middle ? before
                                                           : after;
  // One line stays if there is no blank, or if fitting it costs at most a quarter of the size:
  // from 3.0 down to 2.25 is accepted, below that the text is split.
  if (split == std::string::npos || FitSize(cell.text, width, size, true) >= size * 0.75) {
    return {cell.text};
  }
  return {cell.text.substr(0, split), cell.text.substr(split + 1)};
}
}  // namespace

// The lines of a cell share one size, at first 42% of the box height but no more than 3: a box 5
// high starts at 2.1. The width leaves a margin of 0.5 on each side.
void DrawCell(SvgWriter& svg, const Box& box, const SheetCell& cell) {
  const bool used = cell.kind != CellKind::NotUsed;
  const double width = box.w - 1, largest = std::min(3.0, box.h * 0.42);
  const std::vector<std::string> lines = CellLines(cell, width, largest);
  double size = largest;
  // Each line starts from the size the one before it was fitted to, so the last result suits them
  // all.
  for (const std::string& line : lines) size = FitSize(line, width, size, true);
  // Centres the block of lines on the box. One line has its baseline 0.35 of the size below the
  // centre; two have theirs 0.15 above and 0.85 below, which average to the same 0.35.
  double base = box.y + box.h / 2 + size * (0.35 - 0.5 * static_cast<double>(lines.size() - 1));
  for (const std::string& line : lines) {
    svg.Text(box.x + box.w / 2, base, line,
             {.size = size,
              .anchor = "middle",
              .bold = cell.kind == CellKind::Macro,
              .mono = true,
              .fill = used ? kInk : kFaint,
              .italic = !used});
    base += size;
  }
}

namespace {
constexpr double kPinPitch = kHeaderRegion.w / 24;
constexpr double kPinTop = kHeaderRegion.y + 4.5;
constexpr double kPinHeight = 14;

// A shared pin takes its colour from its first signal, though every signal is written on it. The
// order of the signals therefore matters: whoever fills the pins decides which role shows.
void DrawPin(SvgWriter& svg, const SheetPin& pin, double x) {
  const PinRole role = pin.signals.empty() ? PinRole::Unused : pin.signals.front().role;
  // Takes 0.6 off each side, which leaves a gap of 1.2 between neighbouring pins.
  const Box box{x + 0.6, kPinTop + 1, kPinPitch - 1.2, kPinHeight - 2};
  svg.Rect(box, RolePaint(role), 0.8);
  svg.Text(box.x + box.w / 2, box.y + 4.6, std::string(1, pin.letter),
           {.size = 4.2, .anchor = "middle", .bold = true});
  if (pin.signals.empty()) {
    svg.Text(box.x + box.w / 2, box.y + 8.6, "unused",
             {.size = 2.2, .anchor = "middle", .fill = kFaint, .italic = true});
  }
  // Signal names have baselines 8.4 and 11.0 below the box top, so two fit in its height of 12. On
  // an unused pin the loop draws nothing.
  double y = box.y + 8.4;
  for (const SheetSignal& signal : pin.signals) {
    const std::string name = SignalName(signal);
    svg.Text(box.x + box.w / 2, y, name,
             {.size = FitSize(name, box.w - 0.8, 2.4, false), .anchor = "middle", .bold = true});
    y += 2.6;
  }
}

// Entries start 52 apart in a row near the region's bottom, and each swatch is painted by
// RolePaint just as a pin is.
void DrawLegend(SvgWriter& svg) {
  const double y = kHeaderRegion.y + kHeaderRegion.h - 4.5;
  double x = kHeaderRegion.x;
  for (PinRole role : {PinRole::Row, PinRole::Column, PinRole::Input, PinRole::Unused}) {
    svg.Rect({x, y, 7, 3.6}, RolePaint(role), 0.5);
    svg.Text(x + 9, y + 2.8, LookOf(role).legend, {.size = 2.6});
    x += 52;
  }
}
}  // namespace

void DrawHeader(SvgWriter& svg, const SheetInput& input) {
  DrawHeading(svg, kHeaderRegion, "24-PIN HEADER (pins A to X)");
  // The connector body comes first because SVG paints later shapes over earlier ones; drawn after
  // the pins it would hide them.
  svg.Rect({kHeaderRegion.x, kPinTop, kHeaderRegion.w, kPinHeight}, {.fill = "#eeeeee"}, 1.5);
  for (size_t i = 0; i < input.pins.size(); ++i) {
    // The place comes from the index but the letter from the pin itself, so the pins must be in
    // letter order.
    DrawPin(svg, input.pins[i], kHeaderRegion.x + kPinPitch * static_cast<double>(i));
  }
  DrawLegend(svg);
}

namespace {
void DrawOptions(SvgWriter& svg, const std::vector<SheetOption>& options) {
  const double left = kTitleRegion.x + 112, column_width = 84, pitch = 3.9;
  // Rounds up so that two columns hold them all: 7 options give 4 per column, and option 4 opens
  // the second column. With no options this is 0, but then the loop that divides by it never runs.
  const size_t per_column = (options.size() + 1) / 2;
  for (size_t i = 0; i < options.size(); ++i) {
    const double x = left + column_width * static_cast<double>(i / per_column);
    const double y = kTitleRegion.y + 5 + pitch * static_cast<double>(i % per_column);
    svg.Text(x, y, options[i].name, {.size = 2.5, .fill = "#404040"});
    svg.Text(x + 46, y, options[i].value, {.size = 2.5, .bold = true});
  }
}
}  // namespace

void DrawTitleBlock(SvgWriter& svg, const SheetInput& input) {
  const Box& r = kTitleRegion;
  svg.Rect(r, {.stroke_width = 0.4});
  svg.Line(r.x + 108, r.y, r.x + 108, r.y + r.h, {.stroke_width = 0.25});
  svg.Text(r.x + 4, r.y + 7.5, "QT-77 wiring sheet", {.size = 6, .bold = true});
  // The name alone is first cut to 90 at the smallest size, which leaves 10 of the line's 100 for
  // "File: "; the whole line then gets the largest size that fits, up to 3.
  const std::string file = "File: " + FitEnd(input.file_name, 90, kSmallestText, false);
  svg.Text(r.x + 4, r.y + 13, file, {.size = FitSize(file, 100, 3, false)});
  svg.Text(r.x + 4, r.y + 17.5, "Date: " + input.date, {.size = 3});
  svg.Text(r.x + 4, r.y + 22, "Program: qt77-config " + input.version, {.size = 3});
  // Anchored at its end, so the text grows leftwards and stops 4 short of the dividing line.
  svg.Text(r.x + 104, r.y + 22, input.rs232_codes ? "RS-232 codes" : "PC keys",
           {.size = 3, .anchor = "end", .bold = true});
  DrawOptions(svg, input.options);
}

}  // namespace sheet

std::string SignalName(const SheetSignal& signal) {
  switch (signal.role) {
    case PinRole::Row:
      return SignalTitle("ROW", signal.number);
    case PinRole::Column:
      return SignalTitle("COL", signal.number);
    case PinRole::Input:
      return SignalTitle("INP", signal.number);
    case PinRole::Unused:
      break;
  }
  return "unused";
}

std::string RenderSheet(const SheetInput& input) {
  SvgWriter svg(sheet::kPageWidth, sheet::kPageHeight, "QT-77 wiring sheet: " + input.file_name);
  sheet::DrawTitleBlock(svg, input);
  sheet::DrawHeader(svg, input);
  sheet::DrawMatrix(svg, input.matrix);
  sheet::DrawInputs(svg, input.inputs);
  sheet::DrawMacros(svg, input.macros);
  // Takes the whole input because the RS-232 flag decides whether it draws the keys or the table
  // of codes.
  sheet::DrawKeyboard(svg, input);
  return svg.Finish();
}

}  // namespace qt77
