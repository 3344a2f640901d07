// The screen and input toolkit: boxes, the key wait, the keyboard flush, the
// port lines and the one-line entry field, over the Session's text screen.
#pragma once

#include <string>
#include <string_view>

#include "tui/session.h"

namespace qt77 {

inline constexpr char kEsc = 27;
inline constexpr char kEnter = 13;
inline constexpr char kBackspace = 8;
inline constexpr char kCtrlL = 12;
inline constexpr char kCtrlS = 19;
inline constexpr char kCtrlY = 25;
inline constexpr char kCtrlZ = 26;

// Scan code characters of the extended keys.
inline constexpr char kScanUp = 'H';
inline constexpr char kScanDown = 'P';
inline constexpr char kScanLeft = 'K';
inline constexpr char kScanRight = 'M';
inline constexpr char kScanF1 = ';';
inline constexpr char kScanF2 = '<';
inline constexpr char kScanDel = 'S';

// Colours of the CGA palette the screens use.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kLightGrey = 7;
inline constexpr int kLightBlue = 9;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

bool IsExtendedKey(std::string_view key);
// The scan code character of an extended key, 0 for any other key.
char ScanCode(std::string_view key);
// The character of a one-character key, 0 for an extended or empty key.
char KeyChar(std::string_view key);

void SetColor(Session& s, int fg, int bg);
void Locate(Session& s, int row, int column);
void Write(Session& s, std::string_view cp437);
void WriteAt(Session& s, int row, int column, std::string_view cp437);
void Beep(Session& s);

// A box on the screen: the rows and columns of its frame.
struct Box {
  int top, left, bottom, right;
};
// The status box at the top right.
inline constexpr Box kStatusBox{2, 60, 6, 79};

void ResetScreen(Session& s);
// The frame of `box` in green; the colour stays green.
void DrawBox(Session& s, const Box& box);
// Blanks `box`, its frame too, in light grey on black.
void ClearBox(Session& s, const Box& box);
// Shows the screen and waits for the next key, which it returns. Ctrl-L is
// no key of any page: it shows the whole screen anew and the wait goes on.
std::string WaitKey(Session& s);
// Shows the text screen on the terminal now: before a pause or a device wait,
// and for running progress, which no key wait would show.
void Refresh(Session& s);
void FlushKeys(Session& s);
void ShowPortStatus(Session& s);
// What an entry field accepts: its width in columns, digits only or every
// character from the blank up, whether it starts from the cells already shown
// rather than blank, and whether Up and Down end it as Enter and Esc do.
struct FieldSpec {
  int width = 1;
  bool digits_only = false;
  bool keep_text = false;
  bool arrows_exit = false;
};

// What an entry gave: the non-blank characters of its cells, whether any
// character was accepted, and the key that ended it (Enter, Esc, or the
// single scan character "H" or "P"). Also what the text lost: a character
// typed past the last cell took that cell's place (`cut`), or blanks stood
// before its last character and were left out (`blanks_dropped`).
struct FieldResult {
  std::string text;
  bool typed = false;
  std::string last_key;
  bool cut = false;
  bool blanks_dropped = false;
};

// Runs one single-line entry at the cursor, which stands on its first cell.
FieldResult EditField(Session& s, const FieldSpec& field);

// The text right-aligned in `width` cells, padded on the left with blanks.
std::string PadLeft(std::string_view text, int width);

}  // namespace qt77
