// The one Session of a run: every store the commands share (the text screen,
// the configuration model, the selected port, the current box, the last key,
// the picker's remembered place) and the
// platform services they reach it through. main() owns it; every command gets
// it by reference; a test builds its own over fakes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "jobs/transfer_job.h"
#include "model/model.h"
#include "platform/default_ports.h"
#include "screen/text_screen.h"
#include "storage/kept_image.h"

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
// (LastKey, BoxTop...), hence their capitalised spelling.
struct Session {
  explicit Session(Platform p) : platform(p) {}

  Platform platform;
  std::string com1_device = kDefaultCom1Device;
  std::string com2_device = kDefaultCom2Device;
  // D's own checks, chosen for the run: keep the device's configuration
  // first; read the configuration back after writing it.
  TransferChoices transfers;
  // Where U and D keep backups, and the hook every transfer passes through.
  JobSetup jobs;

  TextScreen screen;
  ConfigModel model;

  int PortNumber = 1;  // 1 = COM1, 2 = COM2

  // The current box: the caller sets it before DrawBox or ClearBox; line k
  // of a box is row BoxTop + k, its text from column BoxLeft + 2.
  int BoxTop = 1, BoxLeft = 1, BoxBottom = 25, BoxRight = 80;

  std::string LastKey;
  SidePanel SidePanelShown = SidePanel::Nothing;

  // Key picker: remembered for the whole run.
  int PickerRow = 1;  // 1..6, the Esc key at start-up
  int PickerPosition = 1;
  bool KeepPicture = false;

  // The notice line's text after a failed transfer or file command, until
  // the next command; empty: the selected port's device file.
  std::string Notice;
  // The configuration as last loaded, saved, uploaded or downloaded (encoded),
  // against which the exit tells whether there is unsaved work.
  ImageBytes KeptImage{};
  // Where Q keeps unsaved work (unsaved-<time>.cfg); empty: nowhere.
  std::string UnsavedFolder;
  // What Q did with the unsaved work, once it has tried to keep it.
  std::optional<qt77::KeptImage> KeptAtQuit;
};

// The configuration's start-up state; also selects COM1.
void ResetConfiguration(Session& s);

// The model's configuration encoded as it would be saved, the model itself
// left as it is.
ImageBytes EncodedConfiguration(const ConfigModel& model);
// Records the configuration now in the model as kept (loaded, saved,
// uploaded or downloaded).
void MarkConfigurationKept(Session& s);
// True when the model's configuration differs from the one last kept.
bool HasUnsavedWork(const Session& s);

}  // namespace qt77
