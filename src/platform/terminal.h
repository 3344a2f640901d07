// What the program needs of the user's terminal: present the text screen,
// read keystrokes, beep. The ncurses backend and the tests' scripted terminal
// implement it.
#pragma once

#include <string>

namespace qt77 {

class TextScreen;

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows the screen's cells, cursor and border; sends only what changed.
  virtual void Present(const TextScreen& screen) = 0;
  // Blocks until a keystroke comes and returns it: one character, or a zero
  // character followed by the scan code character ("\0H" Up, "\0P" Down,
  // "\0K" Left, "\0M" Right, "\0<" F2, "\0S" Del). Uses no CPU while waiting.
  virtual std::string ReadKey(const TextScreen& screen) = 0;
  // Shows the whole screen anew, every cell, as if the terminal showed
  // nothing (Ctrl-L: the terminal's picture was garbled by something else).
  virtual void Repaint(const TextScreen& screen) { Present(screen); }
  // A keystroke if one is waiting, else the empty string; never blocks.
  virtual std::string PollKey() = 0;
  virtual void Beep() = 0;
};

}  // namespace qt77
