// The screen and input toolkit.
#include "tui/screen.h"

#include <algorithm>
#include <utility>

#include "platform/terminal.h"

namespace qt77 {

// Gives the commands their drawing, key and entry-field helpers over the Session's text screen and
// terminal. Keys travel as strings, one character for a plain key or a NUL and a scan code for an
// extended one, and the small classifiers here tell them apart. In an entry field the screen cells
// are the buffer: RunEntryKeys echoes accepted characters into them, and EditField reads the
// result back from the same cells once a key has ended the entry.
bool IsExtendedKey(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }

char ScanCode(std::string_view key) { return IsExtendedKey(key) ? key[1] : '\0'; }

char KeyChar(std::string_view key) { return key.size() == 1 ? key[0] : '\0'; }

void SetColor(Session& s, int fg, int bg) { s.screen.SetColor(fg, bg); }

void Locate(Session& s, int row, int column) { s.screen.Locate(row, column); }

void Write(Session& s, std::string_view cp437) { s.screen.Write(cp437); }

void WriteAt(Session& s, int row, int column, std::string_view cp437) {
  s.screen.Locate(row, column);
  s.screen.Write(cp437);
}

void Beep(Session& s) { s.platform.terminal.Beep(); }

void ResetScreen(Session& s) {
  SetColor(s, kLightGrey, kBlack);
  s.screen.Clear();
}

namespace {
void HorizontalLine(Session& s, const Box& box, int row, uint8_t left_corner,
                    uint8_t right_corner) {
  Locate(s, row, box.left);
  s.screen.WriteChar(left_corner);
  // Only the columns between the corners: for left 60 and right 79 this writes 18 line characters,
  // 20 cells with the corners.
  for (int c = box.left + 1; c < box.right; ++c) s.screen.WriteChar(196);
  s.screen.WriteChar(right_corner);
}

void VerticalEdge(Session& s, const Box& box, int column) {
  for (int r = box.top + 1; r < box.bottom; ++r) {
    Locate(s, r, column);
    s.screen.WriteChar(179);
  }
}
}  // namespace

void DrawBox(Session& s, const Box& box) {
  SetColor(s, kGreen, kBlack);
  HorizontalLine(s, box, box.top, 218, 191);
  VerticalEdge(s, box, box.right);
  VerticalEdge(s, box, box.left);
  HorizontalLine(s, box, box.bottom, 192, 217);
}

void ClearBox(Session& s, const Box& box) {
  SetColor(s, kLightGrey, kBlack);
  // Both edge columns count, so columns 60..79 take 20 blanks. The max keeps a negative width from
  // becoming a huge size_t.
  const std::string blanks(static_cast<size_t>(std::max(0, box.right - box.left + 1)), ' ');
  for (int r = box.top; r <= box.bottom; ++r) WriteAt(s, r, box.left, blanks);
}

std::string WaitKey(Session& s) {
  for (;;) {
    std::string key = s.platform.terminal.ReadKey(s.screen);
    if (KeyChar(key) != kCtrlL) return key;
    s.platform.terminal.Repaint(s.screen);
  }
}

void Refresh(Session& s) { s.platform.terminal.Present(s.screen); }

void FlushKeys(Session& s) {
  while (!s.platform.terminal.PollKey().empty()) {
  }
}

void ShowPortStatus(Session& s) {
  const bool com1 = s.PortNumber == 1;
  Locate(s, 2, 2);
  s.screen.ShowCursor(false);
  SetColor(s, kWhite, kBlack);
  Write(s, com1 ? " << COM1 >>" : " << COM2 >>");
  Locate(s, 3, 2);
  SetColor(s, kLightBlue, kBlack);
  Write(s, com1 ? "(F2 = COM2)" : "(F2 = COM1)");
}

namespace {
bool Accepted(const FieldSpec& field, char ch) {
  // Unsigned, so that CP437 characters above 127 pass the test against 31 even where char is
  // signed. The 0 that KeyChar gives for an empty key is refused.
  const auto code = static_cast<uint8_t>(ch);
  return field.digits_only ? (code >= '0' && code <= '9') : code > 31;
}

// Reads keys until one ends the entry: whether a character was accepted,
// whether one replaced the last cell's for want of room, and the ending key.
struct EntryEnd {
  bool typed = false;
  bool cut = false;
  std::string key;
};

EntryEnd RunEntryKeys(Session& s, const FieldSpec& field, int row, int first) {
  const int last = first + field.width - 1;
  EntryEnd end;
  bool held = false;  // the last cell was written and the cursor kept on it
  for (;;) {
    const std::string key = WaitKey(s);
    if (const char scan = ScanCode(key); scan != 0) {
      end.key = std::string(1, scan);
      if (field.arrows_exit && (scan == kScanUp || scan == kScanDown)) return end;
      continue;
    }
    const char ch = KeyChar(key);
    end.key = key;
    if (ch == kEnter || ch == kEsc) return end;
    // Only the cursor moves; the cell keeps its character until it is overtyped. On the first cell
    // the key falls through to Accepted, which refuses code 8.
    if (ch == kBackspace && s.screen.CursorColumn() > first) {
      Locate(s, row, s.screen.CursorColumn() - 1);
      held = false;
      continue;
    }
    if (!Accepted(field, ch)) continue;
    s.screen.WriteChar(static_cast<uint8_t>(ch));
    end.typed = true;
    // Uses `held` as the previous character left it, so it must come before the update below. In a
    // field of width 2 the second character sets `held`; the third overwrites the last cell and
    // sets `cut`.
    end.cut = end.cut || held;
    // The row test catches a cursor that has moved on to another row after the last cell.
    held = s.screen.CursorColumn() > last || s.screen.CursorRow() != row;
    if (held) Locate(s, row, last);
  }
}

// True when a blank cell stands before the last non-blank one.
bool BlankInside(const Session& s, int row, int first, int last) {
  bool blank = false;
  for (int c = first; c <= last; ++c) {
    const bool is_blank = s.screen.CharAt(row, c) == ' ';
    if (!is_blank && blank) return true;
    blank = blank || is_blank;
  }
  return false;
}

// Leaves out every blank, not just those at the ends: "1 2" comes back as "12".
std::string FieldContent(const Session& s, int row, int first, int last) {
  std::string text;
  for (int c = first; c <= last; ++c) {
    const uint8_t ch = s.screen.CharAt(row, c);
    if (ch != ' ') text.push_back(static_cast<char>(ch));
  }
  return text;
}
}  // namespace

FieldResult EditField(Session& s, const FieldSpec& field) {
  const int row = s.screen.CursorRow();
  const int first = s.screen.CursorColumn();
  SetColor(s, kBlack, kLightGrey);
  // With keep_text the old cells stay and are read back as content, so the text can be non-empty
  // although `typed` is false.
  if (!field.keep_text) Write(s, std::string(static_cast<size_t>(field.width), ' '));
  Locate(s, row, first);
  s.screen.ShowCursor(true);
  EntryEnd end = RunEntryKeys(s, field, row, first);
  FieldResult result;
  result.typed = end.typed;
  result.text = FieldContent(s, row, first, first + field.width - 1);
  result.last_key = std::move(end.key);
  result.cut = end.cut;
  result.blanks_dropped = BlankInside(s, row, first, first + field.width - 1);
  SetColor(s, kYellow, kBlack);
  Locate(s, row, first);
  s.screen.ShowCursor(false);
  return result;
}

std::string PadLeft(std::string_view text, int width) {
  std::string out(text);
  // Text already as wide as `width` or wider is returned whole, never shortened; the test also
  // keeps the unsigned subtraction from wrapping.
  if (static_cast<int>(out.size()) < width)
    out.insert(0, static_cast<size_t>(width) - out.size(), ' ');
  return out;
}

}  // namespace qt77
