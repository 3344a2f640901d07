// The ncursesw terminal backend: presents the screen, reads the keys.
#include "platform/ncurses/ncurses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/ncurses/curses_keys.h"

// After the project headers: terminfo names its capabilities as macros.
#include <term.h>

namespace qt77 {

namespace {
// The terminfo strings that put the terminal back (attributes off, the
// cursor shown, keypad and alternate screen left), for a crash to write.
std::string ResetSequences() {
  std::string reset;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    const char* cap = tigetstr(const_cast<char*>(name));
    if (cap != nullptr && cap != reinterpret_cast<char*>(-1)) reset += cap;
  }
  return reset;
}

// CGA colour number to the curses colour number.
constexpr short kCgaToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The colour pair of a CGA pair. With 8 colours only 64 pairs may exist:
// light grey on light grey, never drawn, gives way to the default pair 0.
short PairOf(int fg, int bg, bool sixteen) {
  const int index = (sixteen ? fg : (fg & 7)) * 8 + bg + 1;
  return static_cast<short>(!sixteen && index == 64 ? 0 : index);
}

// A keystroke from what get_wch gave; empty for nothing we use.
std::string Keystroke(int status, wint_t ch) {
  return KeystrokeOf(status == KEY_CODE_YES, static_cast<int>(ch));
}

}  // namespace

std::string TerminalProblem(const std::string& term) {
  if (term.empty()) return "the TERM variable is not set, so the terminal is unknown";
  int status = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != OK) {
    return "the terminal type '" + term + "' is unknown to terminfo";
  }
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool positions = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (positions) return "";
  return "the terminal '" + term +
         "' cannot position the cursor; a full-screen terminal (xterm, linux...) is needed";
}

bool ColourWanted(const char* no_colour) { return no_colour == nullptr || *no_colour == '\0'; }

NcursesTerminal::NcursesTerminal(bool colour) {
  std::setlocale(LC_ALL, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  restore_.emplace();  // the tty modes as they are before curses
  initscr();
  // Until the screen has once been left and resumed, ncurses sends every
  // cursor movement of an update in a write of its own; resumed, an update
  // goes out in one write.
  endwin();
  refresh();
  curs_set(0);  // as cursor_shown_ starts
  active_ = true;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  // No typeahead check (a poll of the keyboard) in every refresh: a
  // transfer refreshes once per byte and reads no keys meanwhile.
  typeahead(-1);
  set_escdelay(25);
  for (const KeyDefinition& k : ExtraKeyDefinitions()) {
    if (key_defined(k.sequence) == 0) define_key(k.sequence, CursesCodeOf(k.key));
  }
  if (colour && has_colors()) {
    start_color();
    has_colour_ = COLOR_PAIRS >= 64;
    sixteen_colours_ = COLORS >= 16 && COLOR_PAIRS >= 129;
    const int foregrounds = sixteen_colours_ ? 16 : 8;
    for (int fg = 0; has_colour_ && fg < foregrounds; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        const short pair = PairOf(fg, bg, sixteen_colours_);
        const short curses_fg = static_cast<short>(kCgaToCurses[fg & 7] + (fg & 8));
        if (pair != 0) init_pair(pair, curses_fg, kCgaToCurses[bg]);
      }
    }
  }
  restore_->Arm(ResetSequences());
  stop_.emplace();
}

NcursesTerminal::~NcursesTerminal() { Shutdown(); }

void NcursesTerminal::Shutdown() {
  if (!active_) return;
  active_ = false;
  curs_set(1);
  endwin();
  stop_.reset();
  restore_.reset();
}

int NcursesTerminal::Attributes(int fg, int bg) const {
  if (!has_colour_) return bg != 0 ? A_REVERSE : (fg >= 8 ? A_BOLD : A_NORMAL);
  const int pair = COLOR_PAIR(PairOf(fg, bg, sixteen_colours_));
  return sixteen_colours_ ? pair : pair | (fg >= 8 ? A_BOLD : A_NORMAL);
}

void NcursesTerminal::PaintCell(int row, int column, const Cell& cell) {
  wchar_t text[2] = {0, 0};
  if (utf8_) {
    text[0] = static_cast<wchar_t>(Cp437ToUnicode(cell.ch));
  } else {
    text[0] = static_cast<wchar_t>(static_cast<unsigned char>(Cp437ToAscii(cell.ch)));
  }
  const int attrs = Attributes(cell.fg, cell.bg);
  cchar_t cc;
  setcchar(&cc, text, static_cast<attr_t>(attrs & ~A_COLOR), static_cast<short>(PAIR_NUMBER(attrs)),
           nullptr);
  mvadd_wch(row - 1, column - 1, &cc);
}

void NcursesTerminal::PaintBorder(int colour) {
  border_shown_ = colour;
  if (LINES <= kScreenRows && COLS <= kScreenColumns) return;
  // Blanks in the border colour; without colours, plain blanks.
  const int attrs = has_colour_ ? Attributes(7, colour & 7) : A_NORMAL;
  attrset(attrs);
  for (int r = 0; r < LINES; ++r) {
    const int first = r < kScreenRows ? kScreenColumns : 0;
    for (int c = first; c < COLS; ++c) mvaddch(r, c, ' ');
  }
  attrset(A_NORMAL);
}

bool NcursesTerminal::TooSmall() const { return LINES < kScreenRows || COLS < kScreenColumns; }

std::string ResizeRequest(int height, int width) {
  return "\033[8;" + std::to_string(height) + ";" + std::to_string(width) + "t";
}

std::vector<std::string> TooSmallPage(int height, int width, bool resize_asked) {
  std::vector<std::string> page = {
      "qt77-config needs a terminal of at least 80 columns by 25 rows;",
      "this one is " + std::to_string(width) + " by " + std::to_string(height) +
          ". Please make it larger:",
      "the program goes on by itself once it is.",
      "",
      "Enter  asks the terminal to resize itself to 80 by 25",
      "q, Esc or Ctrl-C  quits (unsaved work is kept, as at Q)",
  };
  if (resize_asked) page.push_back("(asked; a terminal that does not resize ignores it)");
  return page;
}

void NcursesTerminal::ShowTooSmall() {
  erase();
  curs_set(0);
  const std::vector<std::string> page = TooSmallPage(LINES, COLS, resize_asked_);
  for (size_t i = 0; i < page.size(); ++i) mvaddnstr(static_cast<int>(i), 0, page[i].c_str(), COLS);
  refresh();
  full_redraw_ = true;
}

void NcursesTerminal::TooSmallKey(const std::string& key) {
  if (key == "q" || key == "Q" || key == "\033" || key == "\003") throw QuitRequested();
  if (key == "\x0c") {  // Ctrl-L: the page anew
    clearok(curscr, TRUE);
    return ShowTooSmall();
  }
  if (key != "\r") return;  // other keys typed at the page are dropped
  const std::string request =
      ResizeRequest(std::max(LINES, kScreenRows), std::max(COLS, kScreenColumns));
  std::fwrite(request.data(), 1, request.size(), stdout);
  std::fflush(stdout);
  resize_asked_ = true;
  ShowTooSmall();
}

void NcursesTerminal::RedrawAll(const TextScreen& screen) {
  erase();
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      shown_[(r - 1) * kScreenColumns + (c - 1)] = screen.At(r, c);
      PaintCell(r, c, screen.At(r, c));
    }
  }
  PaintBorder(screen.Border());
  full_redraw_ = false;
}

// Paints the cells that changed since the last presentation; true if any did.
bool NcursesTerminal::PaintChanges(const TextScreen& screen) {
  bool changed = false;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      Cell& seen = shown_[(r - 1) * kScreenColumns + (c - 1)];
      if (seen == screen.At(r, c)) continue;
      seen = screen.At(r, c);
      PaintCell(r, c, seen);
      changed = true;
    }
  }
  if (border_shown_ != screen.Border()) {
    PaintBorder(screen.Border());
    changed = true;
  }
  return changed;
}

void NcursesTerminal::Present(const TextScreen& screen) {
  last_screen_ = &screen;
  if (!active_) return;
  if (TooSmall()) return ShowTooSmall();
  resize_asked_ = false;
  bool changed = true;
  if (full_redraw_) {
    RedrawAll(screen);
  } else {
    changed = PaintChanges(screen);
  }
  const int row = std::min(std::max(screen.CursorRow(), 1), kScreenRows);
  const int column = std::min(std::max(screen.CursorColumn(), 1), kScreenColumns);
  const CursorState cursor{row, column, screen.CursorShown()};
  // A presentation that changes nothing (a transfer's byte whose percentage
  // stays the same) costs no terminal update.
  if (!changed && cursor == cursor_shown_) return;
  // curs_set sends its sequence at once, in a write of its own: only when
  // the cursor's visibility changes.
  if (cursor.shown != cursor_shown_.shown) curs_set(cursor.shown ? 1 : 0);
  cursor_shown_ = cursor;
  move(row - 1, column - 1);
  refresh();
}

void NcursesTerminal::CheckTermination() {
  if (stop_ && stop_->Signal() != 0) throw TerminationRequested(stop_->Signal());
}

void NcursesTerminal::DrainInput() {
  for (;;) {
    wint_t ch = 0;
    const int status = get_wch(&ch);
    if (status == ERR) return;
    if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
      full_redraw_ = true;
      if (last_screen_ != nullptr) Present(*last_screen_);
      continue;
    }
    std::string key = Keystroke(status, ch);
    if (TooSmall()) {
      TooSmallKey(key);
    } else if (!key.empty()) {
      keys_.push_back(std::move(key));
    }
  }
}

void NcursesTerminal::WaitForInput() {
  const int wake = stop_ ? stop_->WakeDescriptor() : -1;
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
  const int n = poll(fds, wake >= 0 ? 2 : 1, -1);
  if (n < 0 && errno != EINTR) throw TerminationRequested(SIGHUP);
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw TerminationRequested(SIGHUP);
  if (wake >= 0 && (fds[1].revents & POLLIN) != 0) stop_->DrainWake();
}

std::string NcursesTerminal::ReadKey(const TextScreen& screen) {
  Present(screen);
  for (;;) {
    CheckTermination();
    DrainInput();
    if (!keys_.empty()) break;
    WaitForInput();
  }
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

std::string NcursesTerminal::PollKey() {
  CheckTermination();
  DrainInput();
  if (keys_.empty()) return {};
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

void NcursesTerminal::Repaint(const TextScreen& screen) {
  // The next refresh clears the terminal and sends every cell again.
  if (active_) clearok(curscr, TRUE);
  full_redraw_ = true;
  Present(screen);
}

void NcursesTerminal::Beep() { beep(); }

}  // namespace qt77
