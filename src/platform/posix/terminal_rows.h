// How many rows the terminal behind a file descriptor shows, for output that
// redraws lines in place and must fit on the screen to do so.
#pragma once

namespace qt77 {

// The terminal's height in rows; 0 when `fd` is no terminal or the size is
// unknown.
int TerminalRows(int fd);
// Its width in columns; 0 in the same cases.
int TerminalColumns(int fd);

}  // namespace qt77
