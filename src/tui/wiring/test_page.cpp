// The wiring test page: a window of up to 7 matrix rows by 8 columns and 12
// inputs that follows the presses (11 matrix rows when there are no inputs),
// over a header and the status box; a line under it names what is out of
// view.
#include "tui/wiring/test_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "device/engine.h"
#include "platform/clock.h"
#include "platform/terminal.h"
#include "tui/screen.h"
#include "wiring/wiring_summary.h"

namespace qt77 {

namespace {
constexpr int kVisibleRows = 7, kVisibleColumns = 8, kInputLines = 3, kInputsPerLine = 4;
constexpr int kMatrixTop = 11, kCellLeft = 14, kCellWidth = 8;
constexpr int kInputsTop = 19, kInputWidth = 19;
// With no inputs a tall matrix goes on over the inputs' rows.
constexpr int kRowsWithoutInputs = kInputsTop + kInputLines - kMatrixTop;
constexpr int kHiddenRow = 22, kLastRow = 23, kNoteRow = 24, kTextWidth = 76;
constexpr int kDarkGrey = 8, kBrown = 6;
// How long the page waits for a received byte before it looks at the keys.
constexpr int kSerialWaitMs = 40;
constexpr int kKeyPauseMs = 20;

struct PageView {
  PressMatcher& matcher;
  std::string port;
  int rows = 0, columns = 0, inputs = 0;
  int visible_rows = kVisibleRows;
  int r0 = 0, c0 = 0, line0 = 0;  // the first matrix row, column and input line shown
  std::vector<int> last = {};     // the positions of the last arrival
};

std::string Fit(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string Two(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

// The index of the position at a crossing or input, -1 for one not used.
int Find(const PageView& v, bool crossing, int a, int b) {
  const auto& all = v.matcher.positions();
  for (size_t i = 0; i < all.size(); ++i) {
    const TestPosition& p = all[i];
    if (p.crossing == crossing && (crossing ? p.row == a && p.column == b : p.input == a))
      return static_cast<int>(i);
  }
  return -1;
}

// A cell: what the position sends and its count, coloured by what was seen.
void WriteCell(Session& s, const PageView& v, int index) {
  if (index < 0) {
    SetColor(s, kDarkGrey, kBlack);
    Write(s, "  -    ");
    return;
  }
  const TestPosition& p = v.matcher.positions()[static_cast<size_t>(index)];
  const int count = p.presses + p.shared;
  const bool last = std::find(v.last.begin(), v.last.end(), index) != v.last.end();
  if (!p.testable) {
    SetColor(s, kDarkGrey, kBlack);
  } else if (p.presses + p.releases > 0) {
    SetColor(s, last ? kWhite : kBlack, kGreen);
  } else if (p.shared > 0) {
    SetColor(s, last ? kWhite : kBlack, kBrown);
  } else {
    SetColor(s, kLightGrey, kBlack);
  }
  const std::string shown = count == 0   ? "  "
                            : count > 99 ? "++"
                                         : PadLeft(std::to_string(count), 2);
  Write(s, p.testable ? Fit(p.sends, 5) + shown : "n/a    ");
}

void DrawMatrix(Session& s, const PageView& v) {
  SetColor(s, kYellow, kBlack);
  WriteAt(s, 9, 3, v.rows > 0 ? "MATRIX    " : "NO MATRIX ");
  for (int j = 0; j < kVisibleColumns; ++j) {
    const int c = v.c0 + j;
    const bool shown = c < v.columns;
    SetColor(s, kLightBlue, kBlack);
    WriteAt(s, 9, kCellLeft + kCellWidth * j, shown ? "COL " + Two(c) + "  " : std::string(8, ' '));
    WriteAt(s, 10, kCellLeft + kCellWidth * j,
            shown ? std::string("  (") + v.matcher.ColumnPin(c) + ")   " : std::string(8, ' '));
  }
  for (int i = 0; i < v.visible_rows; ++i) {
    const int r = v.r0 + i;
    SetColor(s, kYellow, kBlack);
    WriteAt(s, kMatrixTop + i, 3,
            r < v.rows ? "ROW " + Two(r) + " (" + v.matcher.RowPin(r) + ")" : std::string(10, ' '));
    for (int j = 0; j < kVisibleColumns; ++j) {
      Locate(s, kMatrixTop + i, kCellLeft + kCellWidth * j);
      if (r < v.rows && v.c0 + j < v.columns) {
        WriteCell(s, v, Find(v, true, r, v.c0 + j));
      } else {
        SetColor(s, kLightGrey, kBlack);
        Write(s, std::string(7, ' '));
      }
    }
  }
}

void DrawInputs(Session& s, const PageView& v) {
  if (v.visible_rows != kVisibleRows) return;  // the matrix has the inputs' rows
  SetColor(s, kYellow, kBlack);
  WriteAt(s, kInputsTop - 1, 3, v.inputs > 0 ? "INPUTS   " : "NO INPUTS");
  for (int line = 0; line < kInputLines; ++line) {
    for (int j = 0; j < kInputsPerLine; ++j) {
      const int k = (v.line0 + line) * kInputsPerLine + j;
      Locate(s, kInputsTop + line, 3 + kInputWidth * j);
      SetColor(s, kLightBlue, kBlack);
      if (k >= v.inputs) {
        Write(s, std::string(kInputWidth - 1, ' '));
        continue;
      }
      Write(s, "INP " + Two(k) + " (" + v.matcher.InputPin(k) + ") ");
      WriteCell(s, v, Find(v, false, k, 0));
      SetColor(s, kLightGrey, kBlack);
      Write(s, " ");
    }
  }
}

// "rows 00-02 and 10-11": those of `count` before `first` and from
// `first` + `shown` on, empty when there are none.
std::string OutOfView(const std::string& one, const std::string& many, int count, int first,
                      int shown) {
  std::vector<std::string> spans;
  const auto add = [&spans](int from, int to) {
    if (from <= to) spans.push_back(from == to ? Two(from) : Two(from) + "-" + Two(to));
  };
  add(0, std::min(first, count) - 1);
  add(first + shown, count - 1);
  if (spans.empty()) return {};
  const bool several = spans.size() > 1 || spans.front().size() > 2;
  return (several ? many : one) + " " + spans.front() +
         (spans.size() > 1 ? " and " + spans.back() : "");
}

// The line under the window: the rows, columns and inputs it does not show.
void DrawOutOfView(Session& s, const PageView& v) {
  std::string text;
  for (const std::string& part : {OutOfView("row", "rows", v.rows, v.r0, v.visible_rows),
                                  OutOfView("column", "columns", v.columns, v.c0, kVisibleColumns),
                                  OutOfView("input", "inputs", v.inputs, v.line0 * kInputsPerLine,
                                            kInputLines * kInputsPerLine)}) {
    if (!part.empty()) text += (text.empty() ? "Out of view until pressed: " : ", ") + part;
  }
  SetColor(s, kLightBlue, kBlack);
  WriteAt(s, kHiddenRow, 3, Fit(text, kTextWidth));
}

// The counts in the status box, 17 characters a line.
void DrawCounts(Session& s, const PageView& v) {
  int crossings = 0, crossings_seen = 0, inputs = 0, inputs_seen = 0, unexpected = 0;
  for (const TestPosition& p : v.matcher.positions()) {
    if (!p.testable) continue;
    (p.crossing ? crossings : inputs) += 1;
    if (p.Seen()) (p.crossing ? crossings_seen : inputs_seen) += 1;
  }
  for (const UnexpectedCode& entry : v.matcher.unexpected()) unexpected += entry.count;
  SetColor(s, kWhite, kBlack);
  const auto line = [](const char* what, const std::string& n) {
    return std::string(what) + PadLeft(n, 17 - static_cast<int>(std::string(what).size()));
  };
  WriteAt(
      s, 3, 62,
      line(" CROSSINGS", std::to_string(crossings_seen) + "/" + std::to_string(crossings) + " "));
  WriteAt(s, 4, 62,
          line(" INPUTS", std::to_string(inputs_seen) + "/" + std::to_string(inputs) + " "));
  WriteAt(s, 5, 62, line(" UNEXPECTED", std::to_string(unexpected) + " "));
}

void DrawHeader(Session& s, const PageView& v) {
  DrawBox(s, {1, 1, 7, 58});
  DrawBox(s, kStatusBox);
  DrawBox(s, {8, 1, 25, 80});
  SetColor(s, kYellow, kBlack);
  WriteAt(s, 1, 3, " WIRING TEST ");
  SetColor(s, kWhite, kBlack);
  const bool rs232 = v.matcher.rs232();
  WriteAt(s, 2, 3,
          Fit(rs232 ? "RS-232 codes from " + v.port + " at 9600 baud"
                    : "PC keys as this terminal reads them",
              54));
  SetColor(s, kLightBlue, kBlack);
  WriteAt(s, 3, 3,
          rs232 ? "Press every button; a release (F0 and the code) counts"
                : "Works on the PC the encoder is plugged into. n/a: a key");
  WriteAt(s, 4, 3,
          rs232 ? "as the button's release.                              "
                : "a terminal cannot show (a modifier alone, lock keys).  ");
  SetColor(s, kWhite, kBlack);
  WriteAt(s, 5, 3, Fit(ControlsText(v.matcher), 55));
  SetColor(s, kBlack, kGreen);
  WriteAt(s, 6, 3, " seen ");
  SetColor(s, kBlack, kBrown);
  WriteAt(s, 6, 10, " one of several ");
  SetColor(s, kLightGrey, kBlack);
  WriteAt(s, 6, 27, " not yet  ");
  SetColor(s, kDarkGrey, kBlack);
  WriteAt(s, 6, 37, "-  not used");
}

void DrawAll(Session& s, const PageView& v) {
  DrawHeader(s, v);
  DrawMatrix(s, v);
  DrawInputs(s, v);
  DrawOutOfView(s, v);
  DrawCounts(s, v);
}

// Moves the window so that position `index` is in it.
void Follow(PageView& v, int index) {
  const TestPosition& p = v.matcher.positions()[static_cast<size_t>(index)];
  const auto keep = [](int& first, int at, int visible) {
    if (at < first) first = at;
    if (at >= first + visible) first = at - visible + 1;
  };
  if (p.crossing) {
    keep(v.r0, p.row, v.visible_rows);
    keep(v.c0, p.column, kVisibleColumns);
  } else {
    keep(v.line0, p.input / kInputsPerLine, kInputLines);
  }
}

std::string NoteOf(const Arrival& a) {
  if (a.positions.empty()) return "No position sends this: a short, or a wire on the wrong pin?";
  if (a.positions.size() > 1)
    return "These positions send the same: each is marked as one of several.";
  return {};
}

void Show(Session& s, PageView& v, const std::vector<Arrival>& arrivals) {
  if (arrivals.empty()) return;
  const Arrival& a = arrivals.back();
  v.last = a.positions;
  for (const int index : a.positions) Follow(v, index);
  DrawMatrix(s, v);
  DrawInputs(s, v);
  DrawOutOfView(s, v);
  DrawCounts(s, v);
  SetColor(s, kYellow, kBlack);
  WriteAt(s, kLastRow, 3, "LAST: ");
  SetColor(s, kWhite, kBlack);
  Write(s, Fit(ArrivalLine(v.matcher, a), kTextWidth - 6));
  SetColor(s, kLightBlue, kBlack);
  WriteAt(s, kNoteRow, 3, Fit(NoteOf(a), kTextWidth));
}

// A key from the user: true when it ends the page.
bool TakeKey(Session& s, PageView& v, const std::string& key) {
  // Ctrl-L redraws the page, unless the panel itself sends it.
  if (KeyChar(key) == kCtrlL && !v.matcher.Sends(key)) {
    s.platform.terminal.Repaint(s.screen);
    return false;
  }
  const TestControl control = ControlOf(v.matcher, key);
  if (control == TestControl::End) return true;
  if (control == TestControl::Clear) {
    v.matcher.Clear();
    v.last.clear();
    DrawAll(s, v);
    return false;
  }
  if (!v.matcher.rs232()) Show(s, v, v.matcher.Feed(key));
  return false;
}

// RS-232 mode: the bytes that came within a short wait; false when the line failed.
bool TakeCodes(Session& s, PageView& v) {
  SerialPort& serial = s.platform.serial.For(v.port);
  const WaitResult result = serial.WaitForByte(kSerialWaitMs);
  if (result == WaitResult::Failed) return false;
  if (result == WaitResult::Timeout && v.matcher.Pending()) Show(s, v, v.matcher.Flush());
  for (int n = std::min(serial.Waiting(), kCodesPerTurn); n > 0; --n) {
    const int byte = serial.ReadByte();
    if (byte < 0) return false;
    Show(s, v, v.matcher.Feed(std::string(1, static_cast<char>(byte))));
  }
  return serial.Waiting() >= 0;
}

// PC keycode mode: the next key; while a sequence may still grow, empty
// once the pause that ends it has passed (and the sequence is taken).
std::string NextKey(Session& s, PageView& v) {
  if (!v.matcher.Pending()) return s.platform.terminal.ReadKey(s.screen);
  const int64_t until = s.platform.clock.NowMs() + kSequencePauseMs;
  while (s.platform.clock.NowMs() < until) {
    std::string key = s.platform.terminal.PollKey();
    if (!key.empty()) return key;
    s.platform.clock.Pause(kKeyPauseMs);
  }
  Show(s, v, v.matcher.Flush());
  return {};
}
}  // namespace

TestOutcome RunTestPage(Session& s, PressMatcher& matcher, const std::string& port) {
  const bool rs232 = matcher.rs232();
  if (rs232) {
    if (const Outcome failure = OpenDevice(s.platform.serial.For(port), port))
      return {1, port + ": " + Describe(*failure), false, ReasonCode(*failure)};
  }
  PageView v{matcher, port, matcher.rows(), matcher.columns(), matcher.inputs()};
  if (v.inputs == 0 && v.rows > kVisibleRows) v.visible_rows = kRowsWithoutInputs;
  ResetScreen(s);
  s.screen.ShowCursor(false);
  DrawAll(s, v);
  TestOutcome outcome;
  for (bool done = false; !done;) {
    Refresh(s);
    if (rs232) {
      const std::string key = s.platform.terminal.PollKey();
      done = !key.empty() ? TakeKey(s, v, key) : !TakeCodes(s, v);
      if (done && key.empty()) {
        const bool flood = s.platform.serial.For(port).Trouble() == LineTrouble::Flood;
        outcome.error = port + (flood ? ": the server floods the line; the test ended there"
                                      : ": the line failed; the test ended there");
        outcome.reason = ReasonCode(flood ? Reason::ServerFloods : Reason::DeviceGone);
      }
    } else if (const std::string key = NextKey(s, v); !key.empty()) {
      done = TakeKey(s, v, key);
    }
  }
  if (rs232) s.platform.serial.For(port).Close();
  Show(s, v, matcher.Flush());
  return outcome;
}

}  // namespace qt77
