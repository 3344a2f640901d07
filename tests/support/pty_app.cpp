// The end-to-end harness: a program in a pseudo-terminal, its output fed to
// libvterm, the emulated screen read back by tests.
#include "support/pty_app.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qt77::test {

namespace {

// The steady clock keeps the deadlines below right when the wall clock is set during a test.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ANSI colour index (as curses sends it) back to the CGA number the program
// chose.
int AnsiToCga(int index) {
  // ANSI and CGA number colours with red and blue swapped, bits 0 and 2; bit 3, the bright one, is
  // kept. Index 9 becomes kMap[1] | 8 = 12.
  static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[index & 7] | (index & 8);
}

// Encodes one code point in one to four bytes: U+2500 takes the third branch and gives E2 94 80.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// The callbacks below get this object's address as `user`, so it must not move while `vt` lives;
// PtyApp holds it by pointer.
struct PtyApp::Impl {
  pid_t pid = -1;
  int master = -1;
  // Means something only once `exited` is true.
  int status = -1;
  bool exited = false;
  int rows = 25;
  int columns = 80;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool cursor_visible = true;
  int beeps = 0;
  size_t bytes = 0;
  size_t bytes_taken = 0;
  std::string output;  // every byte the program wrote
  // The program's settings and state folders, so that no test reads the
  // user's settings or leaves files in the user's state folder.
  TempDir user_folders;

  static int OnBell(void* user) {
    ++static_cast<Impl*>(user)->beeps;
    return 1;
  }
  static int OnProp(VTermProp prop, VTermValue* val, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Impl*>(user)->cursor_visible = val->boolean;
    return 1;
  }
  // The emulator's replies to the program's queries go back as if typed. Until forkpty has set
  // `master`, they are dropped.
  static void OnOutput(const char* s, size_t len, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (self->master >= 0) [[maybe_unused]]
      ssize_t n = write(self->master, s, len);
  }

  // libvterm keeps a pointer to this table, so it has to live as long as the screen.
  VTermScreenCallbacks callbacks{};

  void StartTerminal() {
    vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, &Impl::OnOutput, this);
    screen = vterm_obtain_screen(vt);
    callbacks.bell = &Impl::OnBell;
    callbacks.settermprop = &Impl::OnProp;
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_enable_altscreen(screen, 1);
    // Comes after the callbacks are set, so that the properties the reset puts in place reach
    // OnProp.
    vterm_screen_reset(screen, 1);
  }

  // Reads what is there, waiting up to `ms` for the first byte.
  bool ReadOnce(int ms) {
    if (master < 0) return false;
    struct pollfd fd = {master, POLLIN, 0};
    // A timeout and a failed poll both count as nothing read.
    if (poll(&fd, 1, ms) <= 0) return false;
    char buf[8192];
    const ssize_t n = read(master, buf, sizeof buf);
    // On Linux, reading the master fails once the program's side is closed, so this is a likely
    // moment to find that it has ended.
    if (n <= 0) {
      CheckExit();
      if (exited) return false;
      return false;
    }
    // The count, the raw record and the emulator get the same bytes here, which keeps the three in
    // step.
    bytes += static_cast<size_t>(n);
    output.append(buf, static_cast<size_t>(n));
    vterm_input_write(vt, buf, static_cast<size_t>(n));
    return true;
  }

  // Never blocks. Once the child is reaped its pid may go to another process, so `exited` stops a
  // second waitpid.
  void CheckExit() {
    if (exited || pid < 0) return;
    int st = 0;
    if (waitpid(pid, &st, WNOHANG) == pid) {
      exited = true;
      // A program killed by SIGKILL (9) gives 128 + 9 = 137, as a shell would report it.
      status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
  }
};

// The emulator is ready before the program starts, and forkpty gets the window size, so the
// program finds the right size from its first look.
PtyApp::PtyApp(std::vector<std::string> argv, PtyOptions options) : impl_(new Impl) {
  impl_->rows = options.rows;
  impl_->columns = options.columns;
  impl_->StartTerminal();
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.columns);
  const pid_t pid = forkpty(&impl_->master, nullptr, nullptr, &ws);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    UseUserFoldersIn(impl_->user_folders);
    // Comes after the settings above, so a test's entry can override them. putenv keeps the
    // pointer it is given, hence the copy.
    for (const std::string& e : options.env) putenv(strdup(e.c_str()));
    if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0)
      _exit(126);
    // The pointers lead into the strings of `argv`, which stay alive until execv. execv does not
    // search PATH, so the first argument must be a path; if it fails, the exit status is 127.
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  impl_->pid = pid;
  // Without O_NONBLOCK, Write could hang on a full input queue while the program itself waits for
  // its output to be read.
  fcntl(impl_->master, F_SETFL, fcntl(impl_->master, F_GETFL) | O_NONBLOCK);
}

PtyApp::~PtyApp() {
  // A child already reaped is left alone: its pid may belong to another process by now.
  if (impl_->pid > 0 && !impl_->exited) {
    kill(impl_->pid, SIGKILL);
    waitpid(impl_->pid, nullptr, 0);
  }
  if (impl_->master >= 0) close(impl_->master);
  // Cleared before the emulator is freed, so that OnOutput cannot write to a closed descriptor.
  impl_->master = -1;
  if (impl_->vt != nullptr) vterm_free(impl_->vt);
}

void PtyApp::Send(std::string_view bytes) {
  Write(bytes);
  Pump(50);
}

void PtyApp::Write(std::string_view bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    const ssize_t n = write(impl_->master, bytes.data() + off, bytes.size() - off);
    if (n > 0) {
      off += static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      break;
    } else {
      // The queue is full or the call was interrupted. Taking the program's output here lets one
      // that is stuck writing get back to reading its input.
      impl_->ReadOnce(5);
    }
  }
}

void PtyApp::Key(std::string_view bytes, int quiet_ms) {
  // Taken before Send, whose own 50 ms of reading may already bring in the answer; the wait below
  // then ends at once.
  const size_t before = impl_->bytes;
  Send(bytes);
  // Wait for the answer to start (up to 2 s), then for the output to settle.
  const int64_t deadline = NowMs() + 2000;
  while (impl_->bytes == before && NowMs() < deadline) impl_->ReadOnce(20);
  // Each chunk starts the quiet time afresh, so this ends after `quiet_ms` without output, not
  // `quiet_ms` after the key.
  while (impl_->ReadOnce(quiet_ms)) {
  }
}

void PtyApp::Pump(int ms) {
  const int64_t deadline = NowMs() + ms;
  for (int64_t now = NowMs(); now < deadline; now = NowMs()) {
    // Waits for no more than the time left, so that many small chunks do not stretch the total.
    impl_->ReadOnce(static_cast<int>(deadline - now));
  }
}

// The condition is tested before the first read, so one that already holds succeeds even with a
// timeout of 0. It is tested again after each read, or after 50 ms without output.
bool PtyApp::WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  const int64_t deadline = NowMs() + timeout_ms;
  while (!done()) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    if (!impl_->ReadOnce(static_cast<int>(std::min<int64_t>(left, 50)))) impl_->CheckExit();
  }
  return true;
}

bool PtyApp::WaitForText(int row, std::string_view text, int timeout_ms) {
  return WaitUntil([&] { return Row(row).find(text) != std::string::npos; }, timeout_ms);
}

bool PtyApp::WaitForTextAnywhere(std::string_view text, int timeout_ms) {
  return WaitUntil([&] { return Dump().find(text) != std::string::npos; }, timeout_ms);
}

bool PtyApp::WaitForMainMenu(int timeout_ms) {
  return WaitUntil(
      [&] {
        return CursorRow() == 8 && CursorColumn() == 65 &&
               Row(18).find("Q - Exit Program") != std::string::npos;
      },
      timeout_ms);
}

ScreenCell PtyApp::Cell(int row, int column) const {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  ScreenCell out;
  // A position outside the screen gives the default cell, a blank in 7 on 0.
  if (vterm_screen_get_cell(impl_->screen, pos, &cell) == 0) return out;
  // An erased cell holds 0 and reads as a space. Combining characters after the first code point
  // are left out.
  out.ch = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  // Default and direct RGB colours have no palette index to map back, so they count as 7 on 0.
  out.fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)
               ? 7
               : AnsiToCga(cell.fg.indexed.idx);
  out.bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || !VTERM_COLOR_IS_INDEXED(&cell.bg)
               ? 0
               : AnsiToCga(cell.bg.indexed.idx);
  // Bold stands for the bright half of the palette: ANSI 1 maps to 4, and bold makes it 12. This
  // precedes the swap, so bold reversed 7 on 0 becomes 0 on 15.
  if (cell.attrs.bold && out.fg < 8) out.fg += 8;
  if (cell.attrs.reverse) std::swap(out.fg, out.bg);
  return out;
}

std::u32string PtyApp::RowCodepoints(int row) const {
  std::u32string out;
  for (int c = 1; c <= impl_->columns; ++c) out.push_back(Cell(row, c).ch);
  return out;
}

std::u32string PtyApp::Columns(int row, int first, int last) const {
  // Columns 7 to 10 become substr(6, 4). A `first` more than one past the row's end throws
  // std::out_of_range.
  return RowCodepoints(row).substr(static_cast<size_t>(first - 1),
                                   static_cast<size_t>(last - first + 1));
}

std::string PtyApp::Row(int row) const {
  std::string out;
  for (char32_t c : RowCodepoints(row)) AppendUtf8(out, c);
  return out;
}

int PtyApp::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.row + 1;
}

int PtyApp::CursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.col + 1;
}

bool PtyApp::CursorVisible() const { return impl_->cursor_visible; }

size_t PtyApp::BytesReceived() const { return impl_->bytes; }

const std::string& PtyApp::Output() const { return impl_->output; }

size_t PtyApp::TakeBytesReceived() {
  const size_t n = impl_->bytes - impl_->bytes_taken;
  impl_->bytes_taken = impl_->bytes;
  return n;
}

int PtyApp::Beeps() const { return impl_->beeps; }

int PtyApp::WaitExit(int timeout_ms) {
  const int64_t deadline = NowMs() + timeout_ms;
  while (!impl_->exited && NowMs() < deadline) {
    // Reading while waiting keeps a program with much left to write from blocking before it can
    // end.
    impl_->ReadOnce(20);
    impl_->CheckExit();
  }
  if (impl_->exited) {
    // Output may still be in the terminal after the exit; reading it completes the screen and
    // Output().
    while (impl_->ReadOnce(10)) {
    }
  }
  return impl_->exited ? impl_->status : -1;
}

bool PtyApp::Running() {
  impl_->CheckExit();
  return !impl_->exited;
}

pid_t PtyApp::pid() const { return impl_->pid; }

void PtyApp::Resize(int rows, int columns) {
  impl_->rows = rows;
  impl_->columns = columns;
  // The emulator changes size first, so that what the program redraws on SIGWINCH, which the ioctl
  // raises, lands on a screen of the new size.
  vterm_set_size(impl_->vt, rows, columns);
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(columns);
  ioctl(impl_->master, TIOCSWINSZ, &ws);
  Pump(100);
}

std::string PtyApp::Dump() const {
  std::string out;
  for (int r = 1; r <= impl_->rows; ++r) out += Row(r) + "\n";
  return out;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "qt77-test-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in `tmpl`, so the path is taken only afterwards.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // With an error code a failed removal is ignored instead of throwing from the destructor.
  std::filesystem::remove_all(path_, ec);
}

void UseUserFoldersIn(const TempDir& dir) {
  setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    found.push_back(entry.path().string());
  }
  // The directory gives its entries in no set order.
  std::sort(found.begin(), found.end());
  return found;
}

// Empty lines are kept: "a\n\nb" gives "a" and "", and the unfinished "b" is dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

void WriteWholeFile(const std::string& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

}  // namespace qt77::test
