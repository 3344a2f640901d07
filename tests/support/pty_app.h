// End-to-end harness: runs a real binary in a pseudo-terminal and reads what
// it draws back through libvterm, a real terminal emulator, so tests see the
// screen a user would see.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qt77::test {

// Key sequences as an xterm sends them.
namespace keyseq {
inline constexpr std::string_view kUp = "\033[A", kDown = "\033[B", kRight = "\033[C",
                                  kLeft = "\033[D", kF2 = "\033OQ", kDel = "\033[3~", kEnter = "\r",
                                  kEsc = "\033", kBackspace = "\177";
}

struct ScreenCell {
  char32_t ch = U' ';
  int fg = 7;  // palette index 0..15 as the program chose it
  int bg = 0;
};

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  // Extra NAME=value entries. TERM and LANG are set, and XDG_CONFIG_HOME and
  // XDG_STATE_HOME name empty folders of the run's own.
  std::vector<std::string> env;
  std::string working_directory;  // empty: the current one
};

// The default options, run in `folder`.
inline PtyOptions InFolder(const std::string& folder) {
  PtyOptions options;
  options.working_directory = folder;
  return options;
}

class PtyApp {
 public:
  PtyApp(std::vector<std::string> argv, PtyOptions options = {});
  ~PtyApp();  // kills the program if it still runs
  PtyApp(const PtyApp&) = delete;
  PtyApp& operator=(const PtyApp&) = delete;

  // Writes raw bytes to the program's terminal; then waits ~50 ms for output.
  void Send(std::string_view bytes);
  // Writes raw bytes and returns at once.
  void Write(std::string_view bytes);
  // Sends one key and waits until the program has drawn its answer
  // (output goes quiet for `quiet_ms`).
  void Key(std::string_view bytes, int quiet_ms = 60);
  // Reads the program's output for up to `ms`; returns early never.
  void Pump(int ms);
  // Reads output until `done()` holds or `timeout_ms` passes.
  bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 5000);
  // Waits until row `row` (1-based) contains `text` (UTF-8).
  bool WaitForText(int row, std::string_view text, int timeout_ms = 5000);
  // Waits until any row contains `text`.
  bool WaitForTextAnywhere(std::string_view text, int timeout_ms = 5000);
  // Waits until the main menu waits for its letter: the cursor at row 8,
  // column 65 and "Q - Exit Program" on row 18.
  bool WaitForMainMenu(int timeout_ms = 5000);

  // Row `row` (1-based) as UTF-8, every column, trailing blanks kept.
  std::string Row(int row) const;
  std::u32string RowCodepoints(int row) const;
  // Columns `first` to `last` (1-based, inclusive) of row `row`.
  std::u32string Columns(int row, int first, int last) const;
  ScreenCell Cell(int row, int column) const;  // 1-based
  int CursorRow() const;                       // 1-based
  int CursorColumn() const;                    // 1-based
  bool CursorVisible() const;
  // Every byte the program wrote so far: their count, and the bytes.
  size_t BytesReceived() const;
  const std::string& Output() const;
  // Bytes received since the last call of this function.
  size_t TakeBytesReceived();
  int Beeps() const;

  // Waits for the program to end; its exit status, 128 + signal when killed
  // by one, or -1 on timeout.
  int WaitExit(int timeout_ms = 5000);
  bool Running();
  pid_t pid() const;
  void Resize(int rows, int columns);
  // The whole screen as text, for failure messages.
  std::string Dump() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A scratch folder removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// XDG_STATE_HOME and XDG_CONFIG_HOME of this process, and so of every
// program it starts, name folders in `dir`: a bench's runs record their
// transfers there, never in the home folder of whoever runs the bench.
void UseUserFoldersIn(const TempDir& dir);

std::string ReadWholeFile(const std::string& path);
// The entries of `folder`, sorted; none when it does not exist.
std::vector<std::string> FilesIn(const std::string& folder);
// The lines of `text`, each without its '\n'; a last line without one is left out.
std::vector<std::string> Lines(const std::string& text);
void WriteWholeFile(const std::string& path, std::string_view data);

}  // namespace qt77::test
