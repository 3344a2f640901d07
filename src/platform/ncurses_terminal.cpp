// The ncursesw terminal backend and the signal handlers that restore the tty.
#include "platform/ncurses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"

namespace qt77 {

namespace {

// State the signal handlers need; written before they are installed.
struct SignalState {
  struct termios saved {};
  bool saved_valid = false;
  char reset[256] = {};
  size_t reset_length = 0;
  int wake_pipe[2] = {-1, -1};
  volatile sig_atomic_t termination = 0;
};
SignalState g_signals;  // async-signal-safe access needs a static

void OnTerminate(int sig) {
  g_signals.termination = sig;
  if (g_signals.wake_pipe[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = write(g_signals.wake_pipe[1], &c, 1);
  }
}

void OnCrash(int sig) {
  if (g_signals.reset_length > 0) {
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, g_signals.reset, g_signals.reset_length);
  }
  if (g_signals.saved_valid) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_signals.saved);
  signal(sig, SIG_DFL);
  raise(sig);
}

void AppendCapability(const char* name) {
  char* cap = tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  const size_t n = std::strlen(cap);
  if (g_signals.reset_length + n >= sizeof(g_signals.reset)) return;
  std::memcpy(g_signals.reset + g_signals.reset_length, cap, n);
  g_signals.reset_length += n;
}

void InstallHandlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnTerminate;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
  sa.sa_handler = OnCrash;
  sa.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGQUIT}) sigaction(sig, &sa, nullptr);
}

void RestoreHandlers() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGQUIT}) {
    signal(sig, SIG_DFL);
  }
}

// CGA colour number to the curses colour number.
constexpr short kCgaToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Cursor keys and F2 in both families, for terminfo entries that lack one.
struct KeyDefinition {
  const char* sequence;
  int code;
};
constexpr KeyDefinition kExtraKeys[] = {
    {"\033[A", KEY_UP},     {"\033[B", KEY_DOWN},   {"\033[C", KEY_RIGHT}, {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},     {"\033OB", KEY_DOWN},   {"\033OC", KEY_RIGHT}, {"\033OD", KEY_LEFT},
    {"\033OQ", KEY_F(2)},   {"\033[12~", KEY_F(2)}, {"\033[3~", KEY_DC},   {"\033OP", KEY_F(1)},
    {"\033[11~", KEY_F(1)}, {"\033[H", KEY_HOME},   {"\033[F", KEY_END},   {"\033OH", KEY_HOME},
    {"\033OF", KEY_END},
};

// PC scan codes of F1 to F12 alone, with Shift, with Ctrl and with Alt.
constexpr int kFunctionScanCodes[4][12] = {
    {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134},
    {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136},
    {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138},
    {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140},
};

// Function key n as terminfo numbers them (F13 to F24 shifted, F25 to F36
// with Ctrl, F37 to F48 with Ctrl and Shift, F49 to F60 with Alt, F61 to F63
// with Alt and Shift); as on a PC, Alt wins over Ctrl and Ctrl over Shift.
char FunctionScanCode(int n) {
  constexpr int kModifierRow[6] = {0, 1, 2, 2, 3, 3};
  const int group = (n - 1) / 12;
  if (n < 1 || group >= 6) return 0;
  return static_cast<char>(kFunctionScanCodes[kModifierRow[group]][(n - 1) % 12]);
}

// Scan code characters of the extended keys ncurses names; a shifted cursor
// key gives the same code as the key alone, as on a PC.
struct NamedScanCode {
  int key;
  int scan;
};
constexpr NamedScanCode kNamedScanCodes[] = {
    {KEY_UP, 'H'},    {KEY_SR, 'H'},    {KEY_DOWN, 'P'},   {KEY_SF, 'P'},        {KEY_LEFT, 'K'},
    {KEY_SLEFT, 'K'}, {KEY_RIGHT, 'M'}, {KEY_SRIGHT, 'M'}, {KEY_HOME, 'G'},      {KEY_SHOME, 'G'},
    {KEY_END, 'O'},   {KEY_SEND, 'O'},  {KEY_PPAGE, 'I'},  {KEY_SPREVIOUS, 'I'}, {KEY_NPAGE, 'Q'},
    {KEY_SNEXT, 'Q'}, {KEY_IC, 'R'},    {KEY_SIC, 'R'},    {KEY_DC, 'S'},        {KEY_SDC, 'S'},
    {KEY_BTAB, 15},
};

char ScanCodeOf(int key) {
  for (const NamedScanCode& n : kNamedScanCodes) {
    if (n.key == key) return static_cast<char>(n.scan);
  }
  if (key > KEY_F0 && key <= KEY_F(63)) return FunctionScanCode(key - KEY_F0);
  return 0;
}

// The terminfo name of a key that ncurses numbers beyond its own codes
// ("kUP5" for Ctrl-Up); empty when it has none.
std::string ExtendedKeyName(int key) {
  const char* name = key > KEY_MAX ? keyname(key) : nullptr;
  return name != nullptr ? name : "";
}

// The colour pair of a CGA pair. With 8 colours only 64 pairs may exist:
// light grey on light grey, never drawn, gives way to the default pair 0.
short PairOf(int fg, int bg, bool sixteen) {
  // The added 1 leaves pair 0 alone. With 16 colours, 15 on 7 gives 15 * 8 + 7 + 1 = 128, the
  // highest index; with 8, a bright foreground shares its dark twin's pair, so 9 on 0 and 1 on 0
  // both give 9.
  const int index = (sixteen ? fg : (fg & 7)) * 8 + bg + 1;
  return static_cast<short>(!sixteen && index == 64 ? 0 : index);
}

int UnicodeToCp437(wint_t ch) {
  if (ch < 128) return static_cast<int>(ch);
  for (int i = 128; i < 256; ++i) {
    if (Cp437ToUnicode(static_cast<uint8_t>(i)) == static_cast<char32_t>(ch)) return i;
  }
  return -1;
}

}  // namespace

char ModifiedKeyScanCode(std::string_view name) {
  struct CursorKey {
    std::string_view name;
    int alone, ctrl, alt;
  };
  static constexpr CursorKey kKeys[] = {
      {"kUP", 'H', 141, 152},  {"kDN", 'P', 145, 160},  {"kLFT", 'K', 115, 155},
      {"kRIT", 'M', 116, 157}, {"kHOM", 'G', 119, 151}, {"kEND", 'O', 117, 159},
      {"kPRV", 'I', 132, 153}, {"kNXT", 'Q', 118, 161}, {"kIC", 'R', 146, 162},
      {"kDC", 'S', 147, 163},
  };
  if (name.size() < 2 || name.back() < '2' || name.back() > '8') return 0;
  const int modifier = name.back() - '1';  // xterm's: 1 Shift, 2 Alt, 4 Ctrl, summed
  name.remove_suffix(1);
  for (const CursorKey& k : kKeys) {
    if (k.name != name) continue;
    return static_cast<char>((modifier & 2) != 0 ? k.alt : (modifier & 4) != 0 ? k.ctrl : k.alone);
  }
  return 0;
}

CursesKeyCodes CursesKeys() {
  return {KEY_UP, KEY_DOWN,      KEY_LEFT,  KEY_RIGHT, KEY_DC, KEY_END,
          KEY_SR, KEY_BACKSPACE, KEY_ENTER, KEY_BTAB,  KEY_F0};
}

std::string KeystrokeOf(bool named, int code) {
  if (named) {
    if (code == KEY_BACKSPACE) return "\b";
    if (code == KEY_ENTER) return "\r";
    char scan = ScanCodeOf(code);
    if (scan == 0) scan = ModifiedKeyScanCode(ExtendedKeyName(code));
    if (scan == 0) return {};
    return std::string{'\0', scan};
  }
  if (code == 0) return std::string{'\0', 3};  // Ctrl-@, as a PC gives it
  if (code == 127 || code == 8) return "\b";
  if (code == 10 || code == 13) return "\r";
  const int cp437 = UnicodeToCp437(static_cast<wint_t>(code));
  if (cp437 <= 0) return {};
  return std::string(1, static_cast<char>(cp437));
}

namespace {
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
  g_signals.saved_valid = tcgetattr(STDIN_FILENO, &g_signals.saved) == 0;
  if (pipe(g_signals.wake_pipe) == 0) {
    for (int fd : g_signals.wake_pipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  initscr();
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
  for (const KeyDefinition& k : kExtraKeys) {
    if (key_defined(k.sequence) == 0) define_key(k.sequence, k.code);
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
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) AppendCapability(cap);
  InstallHandlers();
}

NcursesTerminal::~NcursesTerminal() { Shutdown(); }

void NcursesTerminal::Shutdown() {
  if (!active_) return;
  active_ = false;
  curs_set(1);
  endwin();
  RestoreHandlers();
  for (int& fd : g_signals.wake_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int NcursesTerminal::Attributes(int fg, int bg) const {
  // Without colour, a non-black background shows as reverse video, which takes precedence over
  // bold for a bright foreground.
  if (!has_colour_) return bg != 0 ? A_REVERSE : (fg >= 8 ? A_BOLD : A_NORMAL);
  const int pair = COLOR_PAIR(PairOf(fg, bg, sixteen_colours_));
  // For 14 on 1, 16 colours give pair 114 alone; 8 colours give pair 50 plus bold, which stands in
  // for the lost brightness.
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
  // setcchar takes the pair apart from the attributes, so the combined value is split here.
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

void NcursesTerminal::ShowTooSmall() {
  erase();
  curs_set(0);
  const std::string msg = "qt77-config needs a terminal of at least 80 columns by 25 rows;";
  const std::string now = "this one is " + std::to_string(COLS) + " by " + std::to_string(LINES) +
                          ". Please make it larger.";
  mvaddnstr(0, 0, msg.c_str(), COLS);
  mvaddnstr(1, 0, now.c_str(), COLS);
  refresh();
  // The message has overwritten the cells, so shown_ no longer matches the terminal and the next
  // fitting presentation must repaint them all.
  full_redraw_ = true;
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
  // Kept for the repaint after a resize in DrainInput, so the screen must stay alive as long as
  // keys may be read.
  last_screen_ = &screen;
  if (!active_) return;
  if (TooSmall()) return ShowTooSmall();
  // Stays true after a full redraw, so the terminal is updated even if the cursor is the same;
  // this also brings back a cursor that ShowTooSmall hid.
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
  cursor_shown_ = cursor;
  move(row - 1, column - 1);
  curs_set(cursor.shown ? 1 : 0);
  refresh();
}

void NcursesTerminal::CheckTermination() {
  if (g_signals.termination != 0) throw TerminationRequested(g_signals.termination);
}

void NcursesTerminal::DrainInput() {
  for (;;) {
    wint_t ch = 0;
    const int status = get_wch(&ch);
    if (status == ERR) return;
    // A resize arrives as a key. It repaints at the new size, or shows the size message, and never
    // enters the queue.
    if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
      full_redraw_ = true;
      if (last_screen_ != nullptr) Present(*last_screen_);
      continue;
    }
    if (TooSmall()) continue;  // keys typed at the size message are dropped
    std::string key = Keystroke(status, ch);
    if (!key.empty()) keys_.push_back(std::move(key));
  }
}

void NcursesTerminal::WaitForInput() {
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_signals.wake_pipe[0], POLLIN, 0}};
  const int n = poll(fds, g_signals.wake_pipe[0] >= 0 ? 2 : 1, -1);
  if (n < 0 && errno != EINTR) throw TerminationRequested(SIGHUP);
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw TerminationRequested(SIGHUP);
  if ((fds[1].revents & POLLIN) != 0) {
    char drain[16];
    while (read(g_signals.wake_pipe[0], drain, sizeof drain) > 0) {
    }
  }
}

std::string NcursesTerminal::ReadKey(const TextScreen& screen) {
  Present(screen);
  for (;;) {
    CheckTermination();
    // Drained before waiting, since ncurses may already hold input that poll on the descriptor
    // cannot see.
    DrainInput();
    if (!keys_.empty()) break;
    WaitForInput();
  }
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

// Neither presents nor waits. One call may queue several keys; they are handed out one per call,
// oldest first.
std::string NcursesTerminal::PollKey() {
  CheckTermination();
  DrainInput();
  if (keys_.empty()) return {};
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

void NcursesTerminal::Beep() { beep(); }

}  // namespace qt77
