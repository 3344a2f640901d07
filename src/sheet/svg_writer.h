// A small writer of SVG text: rectangles, lines and text elements in
// millimetres on one page, with every text escaped for XML. It knows nothing of
// configurations; the sheet's sections draw with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qt77 {

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
};

// How a rectangle or line is painted: fill, stroke colour and width, and a
// dash pattern ("" for a solid stroke).
struct Paint {
  std::string_view fill = "none";
  std::string_view stroke = "#000000";
  double stroke_width = 0.25;
  std::string_view dash = "";
};

// The smallest text a printed sheet holds, in millimetres: every text is
// set at least this large, and what does not fit at it is counted instead.
inline constexpr double kSmallestText = 2.2;

struct TextStyle {
  double size = 3;
  std::string_view anchor = "start";  // start, middle or end
  bool bold = false;
  bool mono = false;
  std::string_view fill = "#000000";
  bool italic = false;
};

// Escapes &, <, >, " and ', replaces bytes that are not UTF-8 with U+FFFD
// and drops the characters XML forbids (the C0 controls other than tab,
// newline and carriage return).
std::string XmlEscape(std::string_view text);
// Appends a code point (below U+10000) to a UTF-8 text.
void AppendUtf8(std::string& out, char32_t code);
// The number of characters (code points) of a UTF-8 text.
size_t Utf8Length(std::string_view text);
// The largest font size up to `size` at which `text` fits in `width`.
double FitSize(std::string_view text, double width, double size, bool mono);
// `text` as it fits in `width` at `size`: whole, or its end after "...".
std::string FitEnd(std::string_view text, double width, double size, bool mono);
// Breaks a text at blanks into lines of at most `width` characters; a word
// longer than a line stands on a line of its own.
std::vector<std::string> WrapWords(std::string_view text, size_t width);

class SvgWriter {
 public:
  SvgWriter(double width_mm, double height_mm, std::string_view title);
  void Rect(const Box& box, const Paint& paint, double corner = 0);
  void Line(double x1, double y1, double x2, double y2, const Paint& paint);
  // Text smaller than kSmallestText is set at kSmallestText.
  void Text(double x, double y, std::string_view text, const TextStyle& style);
  // Closes the document and returns it; the writer is spent afterwards.
  std::string Finish();

 private:
  std::string out_;
};

}  // namespace qt77
