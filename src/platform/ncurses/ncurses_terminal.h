// The user's terminal through ncursesw: presents the TextScreen with CP437
// glyphs and CGA colours, turns key sequences into keystrokes, restores the
// terminal on every way out.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix/signals.h"
#include "platform/terminal.h"
#include "screen/text_screen.h"

namespace qt77 {

// Thrown out of ReadKey when SIGINT, SIGTERM or SIGHUP asked the program to
// end; main() unwinds, restores the terminal and exits with 128 + signal.
struct TerminationRequested : std::runtime_error {
  explicit TerminationRequested(int sig) : std::runtime_error("terminated"), signal(sig) {}
  int signal;
};

// Thrown out of ReadKey and PollKey when the user quits at the page that
// asks for a larger terminal (q, Esc or Ctrl-C); the program ends as at Q.
struct QuitRequested : std::runtime_error {
  QuitRequested() : std::runtime_error("quit") {}
};

// The request of xterm's window manipulation (CSI 8 ; rows ; columns t) that
// asks the terminal to resize itself to `height` rows by `width` columns.
std::string ResizeRequest(int height, int width);

// The lines of the page shown while the terminal is smaller than the screen:
// the size needed, the size now, and the keys that go on from there.
std::vector<std::string> TooSmallPage(int height, int width, bool resize_asked);

// Why the terminal named `term` (the TERM variable) cannot show the program:
// unknown to terminfo, or unable to place the cursor (TERM=dumb); empty when
// it can. Run before anything is drawn.
std::string TerminalProblem(const std::string& term);

// The user's wish about colour: the NO_COLOR convention (set and not empty).
bool ColourWanted(const char* no_colour);

class NcursesTerminal : public Terminal {
 public:
  // Without colour every cell is drawn in the terminal's own colours, the
  // highlights in reverse video (a coloured background) and bold (a bright
  // foreground), so that every selection stays visible.
  explicit NcursesTerminal(bool colour = true);
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void Present(const TextScreen& screen) override;
  std::string ReadKey(const TextScreen& screen) override;
  std::string PollKey() override;
  void Repaint(const TextScreen& screen) override;
  void Beep() override;
  // Restores the terminal; later calls do nothing.
  void Shutdown();

 private:
  bool TooSmall() const;
  void ShowTooSmall();
  // A key typed at the too-small page: quit, ask for a resize, or nothing.
  void TooSmallKey(const std::string& key);
  void RedrawAll(const TextScreen& screen);
  bool PaintChanges(const TextScreen& screen);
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
  struct CursorState {
    int row = 0, column = 0;
    bool shown = false;
    bool operator==(const CursorState&) const = default;
  };
  CursorState cursor_shown_;  // where the last update left the cursor
  bool active_ = false;
  // The signals while the screen is up: the crash restore armed once curses
  // is set up, the stop request that the key wait sees.
  std::optional<TerminalRestore> restore_;
  std::optional<StopSignals> stop_;
  bool resize_asked_ = false;  // Enter at the too-small page sent the request
  const TextScreen* last_screen_ = nullptr;
};

}  // namespace qt77
