// The terminal's size from the TIOCGWINSZ request.
#include "platform/posix/terminal_rows.h"

#include <sys/ioctl.h>

namespace qt77 {

int TerminalRows(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_row;
}

}  // namespace qt77
