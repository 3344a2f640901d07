// The one Session of a run: every store the commands share (the text screen,
// the configuration model, the selected port, the current box, the last key,
// the picker's remembered place) and the
// platform services they reach it through. main() owns it; every command gets
// it by reference; a test builds its own over fakes.
#pragma once

#include <string>

#include "model/model.h"
#include "screen/text_screen.h"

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

// The side panel's content (rows 4..23, columns 2..39).
enum class SidePanel { Nothing = 0, ConfigTable = 1, OptionList = 2 };

// The shared stores keep the names the whole program knows them by
// (LinkStatus, LastKey, BoxTop...), hence their capitalised spelling.
struct Session {
  explicit Session(Platform p) : platform(p) {}

  Platform platform;
  std::string com1_device = "/dev/ttyS0";
  std::string com2_device = "/dev/ttyS1";

  TextScreen screen;
  ConfigModel model;

  int PortNumber = 1;  // 1 = COM1, 2 = COM2
  int LinkStatus = 0;  // 0 success, 1 failure; after OpenPort the failed attempts
  std::string SendBuffer;
  int ReceivedChar = 0;

  // The current box: the caller sets it before DrawBox or ClearBox; line k
  // of a box is row BoxTop + k, its text from column BoxLeft + 2.
  int BoxTop = 1, BoxLeft = 1, BoxBottom = 25, BoxRight = 80;

  std::string LastKey;
  SidePanel SidePanelShown = SidePanel::Nothing;

  // Key picker: remembered for the whole run.
  int PickerRow = 1;  // 1..6, the Esc key at start-up
  int PickerPosition = 1;
  bool KeepPicture = false;
  int PickedKey = 0;
};

// The configuration's start-up state; also selects COM1.
void ResetConfiguration(Session& s);

}  // namespace qt77
