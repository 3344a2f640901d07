// The wiring sheet's keyboard: the 101 keys at their places on the key
// picker's picture, every key the configuration sends filled in and marked
// with the crossings, inputs and macros that send it.
#include <algorithm>
#include <map>

#include "model/key_positions.h"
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

struct SenderLines {
  double size;
  std::vector<std::string> lines;
};

// The senders wrapped to a key's width, the font shrunk to fit down to a
// legible size; senders that still do not fit are counted on the last line.
SenderLines FitSenders(const std::vector<std::string>& senders, double width, double room) {
  std::string joined;
  for (const std::string& sender : senders) joined += (joined.empty() ? "" : " ") + sender;
  SenderLines fitted{1.9, {}};
  for (;; fitted.size *= 0.9) {
    fitted.lines = WrapWords(joined, static_cast<size_t>(width / (fitted.size * 0.6)));
    if (static_cast<double>(fitted.lines.size()) * fitted.size * 1.1 <= room) return fitted;
    if (fitted.size < 1.3) break;
  }
  fitted.lines.resize(std::max<size_t>(1, static_cast<size_t>(room / (fitted.size * 1.1))) - 1);
  size_t shown = 0;  // senders hold no blanks: one word each
  for (const std::string& line : fitted.lines)
    shown += 1 + std::count(line.begin(), line.end(), ' ');
  fitted.lines.push_back("+" + std::to_string(senders.size() - shown) + " more");
  return fitted;
}

void DrawSenders(SvgWriter& svg, const Box& box, const std::vector<std::string>& senders) {
  const SenderLines fitted = FitSenders(senders, box.w - 0.6, box.h - 3.4);
  double y = box.y + 3.2 + fitted.size;
  for (const std::string& line : fitted.lines) {
    svg.Text(box.x + box.w / 2, y, line, {.size = fitted.size, .anchor = "middle", .mono = true});
    y += fitted.size * 1.1;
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
      input.rs232_codes        ? "none: the crossings and inputs send RS-232 codes, not keys"
      : input.key_uses.empty() ? "none: no crossing, input or macro sends a key"
                               : "filled keys are sent by: R1C0 = ROW 01 x COL 00, I3 = INP 03, "
                                 "M4 = macro M4";
  svg.Text(kKeyboardRegion.x + 26, kKeyboardRegion.y + 2.6, note, {.size = 2.6});
  std::map<int, const std::vector<std::string>*> senders;
  for (const SheetKeyUse& use : input.key_uses) senders[use.key_number] = &use.senders;
  for (const KeyPosition& key : kKeyPositions) {
    const auto found = senders.find(key.key_number);
    DrawKey(svg, key, found == senders.end() ? nullptr : found->second);
  }
}

}  // namespace qt77::sheet
