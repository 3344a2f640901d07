// The wiring sheet's tables: the matrix as a grid with its row and column
// pins, the discrete inputs, and the macros spelled out step by step.
#include <algorithm>

#include "sheet/sheet_parts.h"

namespace qt77::sheet {

namespace {
constexpr double kBodyGap = 4.5;  // from a region's top to its body, under the heading

// The body keeps the region's left edge, width and bottom: the matrix region, 80 high from y 68,
// leaves a body 75.5 high from y 72.5.
Box BodyOf(const Box& region) {
  return {region.x, region.y + kBodyGap, region.w, region.h - kBodyGap};
}

// The section's heading, and the text that stands for an empty section; true
// when the section has something to draw.
bool StartSection(SvgWriter& svg, const Box& region, std::string_view heading, bool empty,
                  std::string_view empty_text) {
  // An empty section gets its heading too, so on false the caller has nothing left to draw.
  DrawHeading(svg, region, heading);
  if (empty) svg.Text(region.x, region.y + kBodyGap + 4, empty_text, {.size = 3});
  return !empty;
}

// A row or column header: its name over its pin, framed in its role's look.
void DrawLineHeader(SvgWriter& svg, const Box& box, const SheetLine& line, PinRole role) {
  svg.Rect(box, RolePaint(role));
  const std::string pin = "pin " + line.pin;
  // The name shrinks from 2.8 to fit the width less 1 mm, and 0.36 of the height leaves room for
  // two lines: a box 7 high gives 2.52. The floor is applied last and wins over the fit. The pin
  // takes the name's size without a fit of its own.
  const double size =
      std::max(kSmallestText, std::min(FitSize(line.name, box.w - 1, 2.8, false), box.h * 0.36));
  // With baselines 0.15 of the size above the middle and 0.95 below it, the two lines stand 1.1
  // sizes apart.
  svg.Text(box.x + box.w / 2, box.y + box.h / 2 - size * 0.15, line.name,
           {.size = size, .anchor = "middle", .bold = true});
  svg.Text(box.x + box.w / 2, box.y + box.h / 2 + size * 0.95, pin,
           {.size = size, .anchor = "middle"});
}
}  // namespace

void DrawMatrix(SvgWriter& svg, const SheetMatrix& matrix) {
  // Rows without columns, or columns without rows, count as no matrix, so the divisions below work
  // on real lines.
  if (!StartSection(svg, kMatrixRegion, "MATRIX (row pin x column pin)",
                    matrix.rows.empty() || matrix.columns.empty(),
                    "No matrix: every signal is a discrete input.")) {
    return;
  }
  const Box body = BodyOf(kMatrixRegion);
  // One column and one row more than the matrix has make room for the headers. Five columns would
  // get 140 / 6 = 23.3 mm and are held to 22; six get 140 / 7 = 20.
  const double w = std::min(22.0, body.w / static_cast<double>(matrix.columns.size() + 1));
  const double h = std::min(11.0, body.h / static_cast<double>(matrix.rows.size() + 1));
  for (size_t c = 0; c < matrix.columns.size(); ++c) {
    const Box box{body.x + w * static_cast<double>(c + 1), body.y, w, h};
    DrawLineHeader(svg, box, matrix.columns[c], PinRole::Column);
  }
  for (size_t r = 0; r < matrix.rows.size(); ++r) {
    const double y = body.y + h * static_cast<double>(r + 1);
    DrawLineHeader(svg, {body.x, y, w, h}, matrix.rows[r], PinRole::Row);
    // matrix.cells must have an entry for each row. A row with fewer cells than there are columns
    // leaves its remaining places undrawn.
    for (size_t c = 0; c < matrix.columns.size() && c < matrix.cells[r].size(); ++c) {
      const Box box{body.x + w * static_cast<double>(c + 1), y, w, h};
      // SVG paints in document order, so the white frame must come before the cell's text.
      svg.Rect(box, {.fill = "#ffffff", .stroke_width = 0.2});
      DrawCell(svg, box, matrix.cells[r][c]);
    }
  }
}

namespace {
constexpr double kInputNameWidth = 16, kInputPinWidth = 9;

// One table row: the input's name, its pin in the input role's look, its key.
void DrawInputRow(SvgWriter& svg, double y, double h, const SheetInputRow& row) {
  const double x = kInputRegion.x, size = std::max(kSmallestText, std::min(2.6, h * 0.72));
  // Text is placed by its baseline; 0.35 of the size below the middle makes it look centred in the
  // row.
  const double base = y + h / 2 + size * 0.35;
  svg.Text(x + 1, base, row.line.name, {.size = size, .bold = true});
  svg.Rect({x + kInputNameWidth, y + 0.3, kInputPinWidth - 1, h - 0.6}, RolePaint(PinRole::Input));
  svg.Text(x + kInputNameWidth + (kInputPinWidth - 1) / 2, base, row.line.pin,
           {.size = size, .anchor = "middle", .bold = true});
  const bool used = row.cell.kind != CellKind::NotUsed;
  const std::string key =
      row.cell.detail.empty() ? row.cell.text : row.cell.text + "  " + row.cell.detail;
  // After the name, the pin and a 1 mm gap, 32 of the 58 mm are left. At size 2.6 that holds 20
  // characters; 24 shrink to 2.22, and from 25 on the writer sets the key at kSmallestText.
  const double key_width = kInputRegion.w - kInputNameWidth - kInputPinWidth - 1;
  svg.Text(x + kInputNameWidth + kInputPinWidth + 1, base, key,
           {.size = FitSize(key, key_width, size, true),
            .bold = row.cell.kind == CellKind::Macro,
            .mono = true,
            .fill = used ? kInk : kFaint,
            .italic = !used});
  svg.Line(x, y + h, x + kInputRegion.w, y + h, {.stroke = "#b0b0b0", .stroke_width = 0.15});
}
}  // namespace

void DrawInputs(SvgWriter& svg, const std::vector<SheetInputRow>& inputs) {
  if (!StartSection(svg, kInputRegion, "DISCRETE INPUTS", inputs.empty(), "No discrete inputs.")) {
    return;
  }
  const Box body = BodyOf(kInputRegion);
  // The extra row holds the column titles. Up to 14 inputs get the full 5 mm each; 15 get 75.5 /
  // 16 = 4.72.
  const double h = std::min(5.0, body.h / static_cast<double>(inputs.size() + 1));
  const double size = std::max(kSmallestText, std::min(2.4, h * 0.7));
  const double base = body.y + h / 2 + size * 0.35;
  svg.Text(body.x + 1, base, "input", {.size = size, .fill = "#404040"});
  svg.Text(body.x + kInputNameWidth, base, "pin", {.size = size, .fill = "#404040"});
  svg.Text(body.x + kInputNameWidth + kInputPinWidth + 1, base, "sends",
           {.size = size, .fill = "#404040"});
  svg.Line(body.x, body.y + h, body.x + body.w, body.y + h, {.stroke_width = 0.25});
  for (size_t i = 0; i < inputs.size(); ++i) {
    DrawInputRow(svg, body.y + h * static_cast<double>(i + 1), h, inputs[i]);
  }
}

namespace {
struct MacroLines {
  std::string title;
  std::vector<std::string> steps;
};

// Runs again for each font size tried, as the width counts characters and grows when the font
// shrinks. Titles are not wrapped.
std::vector<MacroLines> WrapMacros(const std::vector<SheetMacro>& macros, size_t width) {
  std::vector<MacroLines> wrapped;
  for (const SheetMacro& macro : macros) {
    const std::string where = macro.sender.empty() ? "" : " (" + macro.sender + ")";
    wrapped.push_back({macro.name + where + ":", WrapWords(macro.steps, width)});
  }
  return wrapped;
}

// A macro without steps still takes the line of its title.
size_t LineCount(const std::vector<MacroLines>& wrapped) {
  size_t lines = 0;
  for (const MacroLines& macro : wrapped) lines += 1 + macro.steps.size();
  return lines;
}
}  // namespace

void DrawMacros(SvgWriter& svg, const std::vector<SheetMacro>& macros) {
  if (!StartSection(svg, kMacroRegion, "MACROS", macros.empty(), "No macros.")) return;
  const Box body = BodyOf(kMacroRegion);
  // Wrap at the width of the font, shrinking it until all fits or it reaches
  // the smallest size that prints legibly; what is left then is said in words.
  double size = 2.5;
  std::vector<MacroLines> wrapped;
  // Size 2.5 allows 49 characters a line and 24 lines, 2.25 allows 54 and 26, and 2.2 allows 56
  // and 27. The clamp lands exactly on kSmallestText, which is what ends the loop when the text
  // fits at no size.
  for (;; size = std::max(kSmallestText, size * 0.9)) {
    wrapped = WrapMacros(macros, static_cast<size_t>(body.w / (size * 0.56)));
    if (static_cast<double>(LineCount(wrapped)) * size * 1.25 <= body.h) break;
    if (size <= kSmallestText) break;
  }
  const double pitch = size * 1.25, bottom = body.y + body.h;
  double y = body.y + size;
  for (size_t i = 0; i < wrapped.size(); ++i) {
    const double end = y + pitch * static_cast<double>(wrapped[i].steps.size());
    // A macro is drawn whole or not at all. Each one but the last must also leave a line free for
    // the notice below: at size 2.2 it must end by 148 - 2.75 = 145.25. Stopping at index 9 of 12
    // reports 3 more.
    if (end > bottom - (i + 1 < wrapped.size() ? pitch : 0)) {
      svg.Text(body.x, y, std::to_string(wrapped.size() - i) + " more macros: see qt77-config show",
               {.size = size, .bold = true, .italic = true});
      return;
    }
    svg.Text(body.x, y, wrapped[i].title, {.size = size, .bold = true});
    for (const std::string& line : wrapped[i].steps) {
      // y moves down before each line is set, so it rests on the last step until the line after
      // the loop takes it to the next title.
      svg.Text(body.x + 2, y += pitch, line, {.size = size});
    }
    y += pitch;
  }
}

}  // namespace qt77::sheet
