// The main menu loop and its dispatch.
#include "tui/menu_loop.h"

#include "tui/config/config_editor.h"
#include "tui/files/config_file.h"
#include "tui/main_screen.h"
#include "tui/notice_line.h"
#include "tui/options/option_editor.h"
#include "tui/screen.h"
#include "tui/tables/key_tables.h"
#include "tui/transfers/transfer.h"
#include "tui/unsaved.h"

namespace qt77 {

void StartUp(Session& s) {
  s.SidePanelShown = SidePanel::Nothing;
  ResetConfiguration(s);
  MarkConfigurationKept(s);
  ResetScreen(s);
}

namespace {
MenuEntry SwitchPort(Session& s) {
  s.Notice.clear();
  s.PortNumber = s.PortNumber == 1 ? 2 : 1;
  ShowPortStatus(s);
  return MenuEntry::MenuKeyWait;
}

// The upper-case form of an ASCII letter, whatever the user's locale.
char AsciiUpper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Q keeps unsaved work before it quits. When it cannot, it says why on the
// notice line and stays; a second Q in a row quits all the same.
MenuEntry Quit(Session& s) {
  const bool again = s.KeptAtQuit && s.KeptAtQuit->error;
  if (again || !HasUnsavedWork(s)) return MenuEntry::Exit;
  s.KeptAtQuit = KeepUnsavedWork(s);
  if (!s.KeptAtQuit->error) return MenuEntry::Exit;
  s.Notice = UnsavedNotice(s.KeptAtQuit->error->Message());
  ShowNoticeLine(s);
  Beep(s);
  return MenuEntry::MenuKeyWait;
}

MenuEntry RunCommand(Session& s, char letter) {
  const char upper = AsciiUpper(letter);
  // Another command in between: the next Q tries to keep the work again.
  if (upper != 'Q' && s.KeptAtQuit && s.KeptAtQuit->error) s.KeptAtQuit.reset();
  // A failure's reason stands on the notice line until the next command.
  if (upper != 0 && std::string_view("CMIOUDWRQ").find(upper) != std::string_view::npos) {
    s.Notice.clear();
  }
  switch (upper) {
    case 'C':
      return EditConfiguration(s);
    case 'M':
      return EditMatrixTable(s);
    case 'I':
      return EditInputTable(s);
    case 'O':
      return EditOptions(s);
    case 'U':
      return UploadConfig(s);
    case 'D':
      return DownloadConfig(s);
    case 'W':
      return SaveConfigFile(s);
    case 'R':
      return LoadConfigFile(s);
    case 'Q':
      return Quit(s);
    default:
      Beep(s);
      return MenuEntry::MenuKeyWait;
  }
}

void Exit(Session& s) {
  SetColor(s, kLightGrey, kBlack);
  s.screen.Clear();
  s.screen.ShowCursor(false);
  Refresh(s);
}
}  // namespace

MenuEntry Dispatch(Session& s, std::string_view key) {
  if (IsExtendedKey(key)) {
    if (ScanCode(key) == kScanF2) return SwitchPort(s);
    Beep(s);
    return MenuEntry::MenuKeyWait;
  }
  if (key.size() != 1) return MenuEntry::MenuKeyWait;
  return RunCommand(s, key[0]);
}

void RunMainMenu(Session& s) {
  MenuEntry entry = MenuEntry::MenuFullRedraw;
  while (entry != MenuEntry::Exit) {
    if (entry == MenuEntry::MenuFullRedraw) DrawConfigTable(s);
    if (entry != MenuEntry::MenuKeyWait) DrawMainMenu(s);
    ShowNoticeLine(s);
    Locate(s, 8, 65);
    s.screen.ShowCursor(true);
    WaitKey(s);
    entry = Dispatch(s, s.LastKey);
  }
  Exit(s);
}

}  // namespace qt77
