// The user's terminal through ncursesw: presents the TextScreen with CP437
// glyphs and CGA colours, turns key sequences into keystrokes, restores the
// terminal on every way out.
#pragma once

#include <array>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/terminal.h"
#include "screen/text_screen.h"

namespace qt77 {

// Thrown out of ReadKey when SIGINT, SIGTERM or SIGHUP asked the program to
// end; main() unwinds, restores the terminal and exits with 128 + signal.
struct TerminationRequested : std::runtime_error {
  explicit TerminationRequested(int sig) : std::runtime_error("terminated"), signal(sig) {}
  int signal;
};

// Curses' codes of some named keys, for the key decoding's tests, which may
// not include curses. Function key n is f0 + n.
struct CursesKeyCodes {
  int up, down, left, right, del, end, shift_up, backspace, enter, back_tab, f0;
};
CursesKeyCodes CursesKeys();

// The PC scan code of a cursor-pad key with modifiers from its terminfo name
// ("kUP5" is Ctrl-Up, "kDC3" Alt-Del); as on a PC, Alt wins over Ctrl and
// Shift changes nothing. 0 for any other name.
char ModifiedKeyScanCode(std::string_view name);

// The keystroke of one key read: a curses key code when `named`, else the
// code point of a character. Empty for a key the program has no use for.
std::string KeystrokeOf(bool named, int code);

class NcursesTerminal : public Terminal {
 public:
  NcursesTerminal();
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void Present(const TextScreen& screen) override;
  std::string ReadKey(const TextScreen& screen) override;
  std::string PollKey() override;
  void Beep() override;
  // Restores the terminal; later calls do nothing.
  void Shutdown();

 private:
  bool TooSmall() const;
  void ShowTooSmall();
  void RedrawAll(const TextScreen& screen);
  void PaintCell(int row, int column, const Cell& cell);
  void PaintBorder(int colour);
  int Attributes(int fg, int bg) const;
  // Reads every key ncurses has for us into the queue; handles resizes.
  void DrainInput();
  void WaitForInput();
  void CheckTermination();

  std::array<Cell, kScreenRows * kScreenColumns> shown_{};
  std::deque<std::string> keys_;
  bool full_redraw_ = true;
  bool utf8_ = true;
  bool sixteen_colours_ = false;
  bool has_colour_ = false;
  int border_shown_ = -1;
  bool active_ = false;
  const TextScreen* last_screen_ = nullptr;
};

}  // namespace qt77
