// The SVG writer: element text, number formatting, escaping and text fitting.
#include "sheet/svg_writer.h"

#include <algorithm>
#include <cstdio>

#include "text/printable.h"

namespace qt77 {

namespace {
// Average advance of a character, in ems: monospace faces are 0.6 wide, and
// 0.62 keeps capitals of a generic sans-serif face inside the box too.
constexpr double kMonoAdvance = 0.6;
constexpr double kSansAdvance = 0.75;  // bold capitals and digits, the widest the sheet sets

// A millimetre value with at most two decimals and no trailing zeros.
std::string Num(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  // The two decimals guarantee a point, where the stripping of zeros stops: 100.00 becomes 100 and
  // not 1, and 22.50 becomes 22.5.
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  // A tiny negative value such as -0.001 prints as -0.00 and is stripped to -0.
  return text == "-0" ? "0" : text;
}

// The leading blank lets the result follow an element's last attribute directly. An empty dash
// leaves the attribute out, which SVG draws as a solid line.
std::string PaintAttributes(const Paint& paint) {
  std::string attrs = " fill=\"" + std::string(paint.fill) + "\" stroke=\"" +
                      std::string(paint.stroke) + "\" stroke-width=\"" + Num(paint.stroke_width) +
                      "\"";
  if (!paint.dash.empty()) attrs += " stroke-dasharray=\"" + std::string(paint.dash) + "\"";
  return attrs;
}

std::string TextAttributes(const TextStyle& style) {
  // The floor holds here for every text, so a smaller size from FitSize is raised again and the
  // text may then run past its width.
  std::string attrs = " font-size=\"" + Num(std::max(style.size, kSmallestText)) + "\"";
  attrs += style.mono ? " font-family=\"monospace\"" : " font-family=\"sans-serif\"";
  if (style.anchor != "start") attrs += " text-anchor=\"" + std::string(style.anchor) + "\"";
  if (style.bold) attrs += " font-weight=\"bold\"";
  if (style.italic) attrs += " font-style=\"italic\"";
  return attrs + " fill=\"" + std::string(style.fill) + "\"";
}
}  // namespace

std::string XmlEscape(std::string_view raw) {
  // A name from outside (the file's) may be in another encoding: XML
  // needs UTF-8.
  const std::string text = ValidUtf8(raw);
  std::string out;
  for (char c : text) {
    // Where char is signed, the bytes of a multi-byte character are negative and would pass for
    // controls without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    // Each input character is looked at once, so the & of an entity just added is not escaped
    // again.
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// One, two or three bytes by range: U+00E9 becomes C3 A9, and U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

size_t Utf8Length(std::string_view text) {
  // Continuation bytes have the form 10xxxxxx; counting the others counts each character once, at
  // its first byte.
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

double FitSize(std::string_view text, double width, double size, bool mono) {
  // An empty text counts as one character, which avoids a division by zero. Ten sans-serif
  // characters in 21 mm give 21 / 7.5 = 2.8.
  const double chars = static_cast<double>(std::max<size_t>(Utf8Length(text), 1));
  return std::min(size, width / (chars * (mono ? kMonoAdvance : kSansAdvance)));
}

std::string FitEnd(std::string_view text, double width, double size, bool mono) {
  // Rounded down to whole characters: 31 mm at size 2.5 in monospace holds 20, so a text of 26
  // keeps its last 17 after the dots.
  const auto fits = static_cast<size_t>(width / (size * (mono ? kMonoAdvance : kSansAdvance)));
  if (Utf8Length(text) <= fits) return std::string(text);
  // Whole characters from the end, as many as fit after the three dots.
  size_t start = text.size(), kept = 0;
  // The 3 is added to kept and not taken from fits, which is unsigned and would wrap below 3. With
  // room for three characters or fewer, only the dots remain.
  while (start > 0 && kept + 3 < fits) {
    do --start;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80);
    ++kept;
  }
  return "..." + std::string(text.substr(start));
}

std::vector<std::string> WrapWords(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    // The 1 is the blank before the word. At width 10, "one two three" breaks after "one two",
    // since 7 + 1 + 5 is 13. The test for an empty line keeps an overlong first word from leaving
    // a blank line before it.
    if (!line.empty() && Utf8Length(line) + 1 + Utf8Length(word) > width) {
      lines.push_back(line);
      line.clear();
    }
    // Blanks in a row yield empty words, which are skipped, so a run of them shrinks to one. A
    // text of blanks alone gives no lines.
    if (!word.empty()) line += (line.empty() ? "" : " ") + std::string(word);
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

SvgWriter::SvgWriter(double width_mm, double height_mm, std::string_view title) {
  const std::string w = Num(width_mm), h = Num(height_mm);
  out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The viewBox repeats the page size in millimetres, so one drawing unit is one millimetre in all
  // later calls.
  out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w +
          "mm\" height=\"" + h + "mm\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  out_ += "<title>" + XmlEscape(title) + "</title>\n";
  // The white page goes in first, so that everything drawn later lies on top of it.
  Rect({0, 0, width_mm, height_mm}, {.fill = "#ffffff", .stroke = "none", .stroke_width = 0});
}

void SvgWriter::Rect(const Box& box, const Paint& paint, double corner) {
  out_ += "<rect x=\"" + Num(box.x) + "\" y=\"" + Num(box.y) + "\" width=\"" + Num(box.w) +
          "\" height=\"" + Num(box.h) + "\"";
  if (corner > 0) out_ += " rx=\"" + Num(corner) + "\"";
  out_ += PaintAttributes(paint) + "/>\n";
}

void SvgWriter::Line(double x1, double y1, double x2, double y2, const Paint& paint) {
  out_ += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" +
          Num(y2) + "\"" + PaintAttributes(paint) + "/>\n";
}

// y is the baseline of the text, and the anchor decides which point of it x marks.
void SvgWriter::Text(double x, double y, std::string_view text, const TextStyle& style) {
  out_ += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\"" + TextAttributes(style) + ">" +
          XmlEscape(text) + "</text>\n";
}

std::string SvgWriter::Finish() {
  out_ += "</svg>\n";
  // The text is moved out and not copied, so this must be the last call on the writer.
  return std::move(out_);
}

}  // namespace qt77
