// The one Session of a run: every store the commands share (the text screen,
// the configuration model, the selected port, the current box, the entry
// field's parameters and results, the editors' remembered places) and the
// platform services they reach it through. main() owns it; every command gets
// it by reference; a test builds its own over fakes.
#pragma once

#include <string>

#include "model/model.h"
#include "shell/text_screen.h"

namespace qt77 {

class Terminal;
class Clock;
class SerialPort;
class FileStore;

// Where a command re-enters the main menu loop.
enum class MenuEntry { MenuFullRedraw, MenuRedraw, MenuKeyWait, Exit };

struct Platform {
  Terminal& terminal;
  Clock& clock;
  SerialPort& serial;
  FileStore& files;
};

struct Box {
  int top = 1, left = 1, bottom = 25, right = 80;
};

// EditField's parameters (set before the call) and results (read after it).
struct EntryField {
  int width = 1;
  bool digits_only = false;
  bool keep_text = false;
  bool arrows_exit = false;
  std::string text;
  bool typed = false;
};

// The side panel's content (rows 4..23, columns 2..39).
enum class SidePanel { Nothing = 0, ConfigTable = 1, OptionList = 2 };

struct Session {
  explicit Session(Platform p) : platform(p) {}

  Platform platform;
  std::string com1_device = "/dev/ttyS0";
  std::string com2_device = "/dev/ttyS1";

  TextScreen screen;
  ConfigModel model;

  int port_number = 1;  // 1 = COM1, 2 = COM2
  int link_status = 0;  // 0 success, 1 failure; after OpenPort the failed attempts
  std::string send_buffer;
  int received_char = 0;

  Box box;
  EntryField field;
  std::string last_key;
  SidePanel side_panel_shown = SidePanel::Nothing;

  // Key picker: remembered for the whole run.
  int picker_row = 1;  // 1..6, the Esc key at start-up
  int picker_position = 1;
  bool keep_picture = false;
  int picked_key = 0;

  // Option editor.
  bool help_panel_drawn = false;
};

// The configuration's start-up state; also selects COM1.
void ResetConfiguration(Session& s);

}  // namespace qt77
