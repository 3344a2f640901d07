// The terminal's size from the TIOCGWINSZ request.
#include "platform/posix/terminal_rows.h"

#include <sys/ioctl.h>

namespace qt77 {

namespace {
winsize SizeOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return winsize{};
  return size;
}
}  // namespace

int TerminalRows(int fd) { return SizeOf(fd).ws_row; }

int TerminalColumns(int fd) { return SizeOf(fd).ws_col; }

}  // namespace qt77
