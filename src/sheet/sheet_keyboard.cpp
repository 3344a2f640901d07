// The wiring sheet's keyboard: the 101 keys at their places on the key
// picker's picture, every key the configuration sends filled in and marked
// with the crossings, inputs and macros that send it.
#include <algorithm>
#include <cstdio>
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

// The senders wrapped to a key's width at a legible size; what does not fit,
// in rows or in width, is counted on the last line.
SenderLines FitSenders(const std::vector<std::string>& senders, double width, double room) {
  std::string joined;
  for (const std::string& sender : senders) joined += (joined.empty() ? "" : " ") + sender;
  for (const double size : {2.4, kSmallestText}) {
    const auto chars = static_cast<size_t>(width / (size * 0.6));
    SenderLines fitted{size, WrapWords(joined, chars)};
    const bool narrow =
        std::all_of(fitted.lines.begin(), fitted.lines.end(),
                    [chars](const std::string& line) { return line.size() <= chars; });
    if (narrow && static_cast<double>(fitted.lines.size()) * size * 1.1 <= room) return fitted;
  }
  const auto chars = static_cast<size_t>(width / (kSmallestText * 0.6));
  const size_t rows = std::max<size_t>(1, static_cast<size_t>(room / (kSmallestText * 1.1)));
  SenderLines fitted{kSmallestText, {}};
  size_t shown = 0;  // senders hold no blanks: one word each
  for (const std::string& line : WrapWords(joined, chars)) {
    if (fitted.lines.size() + 1 >= rows || line.size() > chars) break;
    fitted.lines.push_back(line);
    shown += 1 + static_cast<size_t>(std::count(line.begin(), line.end(), ' '));
  }
  const std::string more = "+" + std::to_string(senders.size() - shown);
  fitted.lines.push_back(more.size() + 5 <= chars ? more + " more" : more);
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

namespace {
constexpr double kCodeSize = 2.4;
constexpr double kCodePitch = 3.3;
constexpr double kCodeColumnWidth = 55.4;  // five columns across the region

// One code of the table: decimal, hex, character, and its senders cut to
// the column's width with the ones left out counted.
void DrawCodeUse(SvgWriter& svg, double x, double y, const SheetCodeUse& use) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02XH", use.code);
  svg.Text(x + 6, y, std::to_string(use.code),
           {.size = kCodeSize, .anchor = "end", .bold = true, .mono = true});
  svg.Text(x + 7, y, hex, {.size = kCodeSize, .mono = true, .fill = "#404040"});
  svg.Text(x + 13.5, y, use.character, {.size = kCodeSize, .mono = true});
  const auto chars = static_cast<size_t>((kCodeColumnWidth - 21.5) / (kCodeSize * 0.6));
  std::string senders;
  size_t shown = 0;
  for (const std::string& sender : use.senders) {
    const std::string more = " +" + std::to_string(use.senders.size() - shown - 1);
    const bool last = shown + 1 == use.senders.size();
    if (senders.size() + 1 + sender.size() + (last ? 0 : more.size()) > chars) break;
    senders += (senders.empty() ? "" : " ") + sender;
    ++shown;
  }
  if (shown < use.senders.size()) senders += " +" + std::to_string(use.senders.size() - shown);
  svg.Text(x + 20, y, senders, {.size = kCodeSize, .mono = true});
}

// The region's heading, and beside it the note that says how to read it.
void DrawHeadingAndNote(SvgWriter& svg, std::string_view heading, std::string_view note,
                        double indent) {
  DrawHeading(svg, kKeyboardRegion, heading);
  svg.Text(kKeyboardRegion.x + indent, kKeyboardRegion.y + 2.6, note, {.size = 2.6});
}

// In RS-232 mode the crossings and inputs send codes, not keys: the table of
// every code sent takes the keyboard's place; codes past the last row of the
// last column are counted.
void DrawCodeTable(SvgWriter& svg, const SheetInput& input) {
  DrawHeadingAndNote(svg, "CODES SENT",
                     input.code_uses.empty() ? "none: no crossing or input sends a code"
                                             : "code, hex, character, and the crossings (R1C0) "
                                               "and inputs (I3) that send it",
                     30);
  const double top = kKeyboardRegion.y + 4.5 + kCodePitch;
  const auto rows =
      static_cast<size_t>((kKeyboardRegion.y + kKeyboardRegion.h - top) / kCodePitch) + 1;
  const size_t columns = static_cast<size_t>(kKeyboardRegion.w / kCodeColumnWidth);
  const size_t room = rows * columns;
  for (size_t i = 0; i < input.code_uses.size(); ++i) {
    const double x = kKeyboardRegion.x + kCodeColumnWidth * static_cast<double>(i / rows);
    const double y = top + kCodePitch * static_cast<double>(i % rows);
    if (i + 1 == room && input.code_uses.size() > room) {
      svg.Text(
          x, y,
          "+" + std::to_string(input.code_uses.size() - i) + " more codes: see qt77-config show",
          {.size = kCodeSize, .bold = true, .italic = true});
      return;
    }
    DrawCodeUse(svg, x, y, input.code_uses[i]);
  }
}
}  // namespace

void DrawKeyboard(SvgWriter& svg, const SheetInput& input) {
  if (input.rs232_codes) {
    DrawCodeTable(svg, input);
    return;
  }
  DrawHeadingAndNote(svg, "KEYS SENT",
                     input.key_uses.empty() ? "none: no crossing, input or macro sends a key"
                                            : "filled keys are sent by: R1C0 = ROW 01 x COL 00, "
                                              "I3 = INP 03, M4 = macro M4",
                     26);
  std::map<int, const std::vector<std::string>*> senders;
  for (const SheetKeyUse& use : input.key_uses) senders[use.key_number] = &use.senders;
  for (const KeyPosition& key : kKeyPositions) {
    const auto found = senders.find(key.key_number);
    DrawKey(svg, key, found == senders.end() ? nullptr : found->second);
  }
}

}  // namespace qt77::sheet
