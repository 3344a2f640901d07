// The wiring sheet's keyboard: the 101 keys at their places on the key
// picker's picture, every key the configuration sends filled in and marked
// with the crossings, inputs and macros that send it.
#include <map>

#include "keys/key_positions.h"
#include "platform/cp437.h"
#include "sheet/sheet_parts.h"

namespace qt77::sheet {

namespace {
constexpr double kColumnWidth = kKeyboardRegion.w / kPictureWidth;
constexpr double kTop = kKeyboardRegion.y + 4.5;
constexpr double kRowPitch = (kKeyboardRegion.h - 4.5) / kPictureRows;
constexpr double kOverhang = 0.4;  // of a column, on each side of a legend

// A picture legend as UTF-8 without its blanks: the arrows are code page 437.
std::string LegendText(std::string_view legend) {
  std::string text;
  for (char c : legend) {
    if (c != ' ') AppendUtf8(text, Cp437ToUnicode(static_cast<uint8_t>(c)));
  }
  return text;
}

Box KeyBox(const KeyPosition& key) {
  const double x = kKeyboardRegion.x + (key.legend_column - 1 - kOverhang) * kColumnWidth;
  const double w = (static_cast<double>(key.legend.size()) + 2 * kOverhang) * kColumnWidth;
  return {x, kTop + (key.picture_row - 1) * kRowPitch, w, kRowPitch - 0.8};
}

// The senders in as many lines as fit under the legend, the font shrunk to fit.
void DrawSenders(SvgWriter& svg, const Box& box, const std::vector<std::string>& senders) {
  std::string joined;
  for (const std::string& sender : senders) joined += (joined.empty() ? "" : " ") + sender;
  const double room = box.h - 3.4;
  for (double size = 1.9;; size *= 0.9) {
    const auto lines = WrapWords(joined, static_cast<size_t>((box.w - 0.6) / (size * 0.6)));
    if (static_cast<double>(lines.size()) * size * 1.1 > room && size > 0.8) continue;
    double y = box.y + 3.2 + size;
    for (const std::string& line : lines) {
      svg.Text(box.x + box.w / 2, y, line, {.size = size, .anchor = "middle", .mono = true});
      y += size * 1.1;
    }
    return;
  }
}

void DrawKey(SvgWriter& svg, const KeyPosition& key, const std::vector<std::string>* senders) {
  const Box box = KeyBox(key);
  const bool sent = senders != nullptr;
  svg.Rect(box,
           sent ? Paint{.fill = "#ffd966", .stroke_width = 0.45}
                : Paint{.fill = "#ffffff", .stroke = "#a0a0a0", .stroke_width = 0.15},
           0.6);
  const std::string legend = LegendText(key.legend);
  svg.Text(box.x + box.w / 2, box.y + 2.6, legend,
           {.size = FitSize(legend, box.w - 0.6, 2.4, false),
            .anchor = "middle",
            .bold = sent,
            .fill = sent ? kInk : kFaint});
  if (sent) DrawSenders(svg, box, *senders);
}
}  // namespace

void DrawKeyboard(SvgWriter& svg, const SheetInput& input) {
  DrawHeading(svg, kKeyboardRegion, "KEYS SENT");
  const std::string_view note =
      input.rs232_codes
          ? "none: the crossings and inputs send RS-232 codes, not keys"
          : "filled keys are sent by: R1C0 = ROW 1 x COL 0, I3 = INP 3, M4 = macro M4";
  svg.Text(kKeyboardRegion.x + 26, kKeyboardRegion.y + 2.6, note, {.size = 2.6});
  std::map<int, const std::vector<std::string>*> senders;
  for (const SheetKeyUse& use : input.key_uses) senders[use.key_number] = &use.senders;
  for (const KeyPosition& key : kKeyPositions) {
    const auto found = senders.find(key.key_number);
    DrawKey(svg, key, found == senders.end() ? nullptr : found->second);
  }
}

}  // namespace qt77::sheet
