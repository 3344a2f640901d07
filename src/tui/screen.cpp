// The screen and input toolkit.
#include "tui/screen.h"

#include <algorithm>

#include "platform/terminal.h"

namespace qt77 {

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

void SetBox(Session& s, int top, int left, int bottom, int right) {
  s.BoxTop = top;
  s.BoxLeft = left;
  s.BoxBottom = bottom;
  s.BoxRight = right;
}

void SetStatusBox(Session& s) { SetBox(s, 2, 60, 6, 79); }

void Beep(Session& s) { s.platform.terminal.Beep(); }

void ResetScreen(Session& s) {
  SetColor(s, kLightGrey, kBlack);
  s.screen.Clear();
}

namespace {
void HorizontalLine(Session& s, int row, uint8_t left_corner, uint8_t right_corner) {
  Locate(s, row, s.BoxLeft);
  s.screen.WriteChar(left_corner);
  for (int c = s.BoxLeft + 1; c < s.BoxRight; ++c) s.screen.WriteChar(196);
  s.screen.WriteChar(right_corner);
}

void VerticalEdge(Session& s, int column) {
  for (int r = s.BoxTop + 1; r < s.BoxBottom; ++r) {
    Locate(s, r, column);
    s.screen.WriteChar(179);
  }
}
}  // namespace

void DrawBox(Session& s) {
  SetColor(s, kGreen, kBlack);
  HorizontalLine(s, s.BoxTop, 218, 191);
  VerticalEdge(s, s.BoxRight);
  VerticalEdge(s, s.BoxLeft);
  HorizontalLine(s, s.BoxBottom, 192, 217);
}

void ClearBox(Session& s) {
  SetColor(s, kLightGrey, kBlack);
  const std::string blanks(static_cast<size_t>(std::max(0, s.BoxRight - s.BoxLeft + 1)), ' ');
  for (int r = s.BoxTop; r <= s.BoxBottom; ++r) WriteAt(s, r, s.BoxLeft, blanks);
}

void WaitKey(Session& s) { s.LastKey = s.platform.terminal.ReadKey(s.screen); }

void Refresh(Session& s) { s.platform.terminal.Present(s.screen); }

void FlushKeys(Session& s) {
  while (!s.platform.terminal.PollKey().empty()) {
  }
  s.LastKey.clear();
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
  const auto code = static_cast<uint8_t>(ch);
  return field.digits_only ? (code >= '0' && code <= '9') : code > 31;
}

// Reads keys until one ends the entry; leaves the ending key in LastKey.
// True when a character was accepted.
bool RunEntryKeys(Session& s, const FieldSpec& field, int row, int first) {
  const int last = first + field.width - 1;
  bool typed = false;
  for (;;) {
    WaitKey(s);
    if (IsExtendedKey(s.LastKey)) {
      s.LastKey = std::string(1, s.LastKey[1]);
      if (field.arrows_exit && (s.LastKey[0] == kScanUp || s.LastKey[0] == kScanDown)) return typed;
      continue;
    }
    const char ch = KeyChar(s.LastKey);
    if (ch == kEnter || ch == kEsc) return typed;
    if (ch == kBackspace && s.screen.CursorColumn() > first) {
      Locate(s, row, s.screen.CursorColumn() - 1);
      continue;
    }
    if (!Accepted(field, ch)) continue;
    s.screen.WriteChar(static_cast<uint8_t>(ch));
    typed = true;
    if (s.screen.CursorColumn() > last || s.screen.CursorRow() != row) Locate(s, row, last);
  }
}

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
  if (!field.keep_text) Write(s, std::string(static_cast<size_t>(field.width), ' '));
  Locate(s, row, first);
  s.screen.ShowCursor(true);
  FieldResult result;
  result.typed = RunEntryKeys(s, field, row, first);
  result.text = FieldContent(s, row, first, first + field.width - 1);
  result.last_key = s.LastKey;
  SetColor(s, kYellow, kBlack);
  Locate(s, row, first);
  s.screen.ShowCursor(false);
  return result;
}

std::string PadLeft(std::string_view text, int width) {
  std::string out(text);
  if (static_cast<int>(out.size()) < width)
    out.insert(0, static_cast<size_t>(width) - out.size(), ' ');
  return out;
}

}  // namespace qt77
