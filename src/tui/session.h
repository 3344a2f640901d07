// The one Session of a run: what lives from one command to the next (the
// text screen, the working configuration, the selected port, the kept image,
// the picker's remembered place) and the platform services the commands reach
// it through. main() owns it; every command gets it by reference; a test
// builds its own over fakes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "jobs/transfer_job.h"
#include "model/model.h"
#include "platform/default_ports.h"
#include "screen/text_screen.h"
#include "storage/kept_image.h"

namespace qt77 {

class Terminal;
class Clock;
class SerialPorts;
class FileStore;

// Where a command re-enters the main menu loop.
enum class MenuEntry { MenuFullRedraw, MenuRedraw, MenuKeyWait, Exit };

// What a menu command leaves: where the loop re-enters, and the notice line's
// text until the next command (empty: the selected port's device file).
struct CommandEnd {
  MenuEntry entry = MenuEntry::MenuKeyWait;
  std::string notice;
};

struct Platform {
  Terminal& terminal;
  Clock& clock;
  SerialPorts& serial;  // the port for each name, of the kind the name picks
  FileStore& files;
};

// The side panel's content (rows 4..23, columns 2..39).
enum class SidePanel { Nothing = 0, ConfigTable = 1, OptionList = 2 };

// The shared stores keep the names the whole program knows them by
// (PortNumber, KeptImage...), hence their capitalised spelling.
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

  SidePanel SidePanelShown = SidePanel::Nothing;

  // Key picker: remembered for the whole run.
  int PickerRow = 1;  // 1..6, the Esc key at start-up
  int PickerPosition = 1;

  // The configuration as last loaded, saved, uploaded or downloaded (encoded),
  // against which the exit tells whether there is unsaved work.
  ImageBytes KeptImage{};
  // Where Q keeps unsaved work (unsaved-<time>.cfg); empty: nowhere.
  std::string UnsavedFolder;
  // The file the command line named, in the locale's encoding, which Ctrl-S
  // saves back to in its own form; empty: none.
  std::string StartFile;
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
