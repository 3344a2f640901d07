// The main menu loop and its dispatch.
#include "tui/menu_loop.h"

#include <utility>

#include "model/image.h"
#include "tui/config/config_editor.h"
#include "tui/files/config_file.h"
#include "tui/help/help_page.h"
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

bool OpenStartFile(Session& s, MenuState& menu, const std::string& path, const ImageBytes& image,
                   const std::string& note) {
  const ConfigModel before = s.model;
  const std::string name = ShownText(path);
  s.model.received = image;
  if (!DecodeImage(s.model)) {
    s.model = before;
    menu.notice = RejectedNotice(name, image[kRowCount], image[kColumnCount]);
    return false;
  }
  MarkConfigurationKept(s);
  s.StartFile = path;
  menu.history.Record(ChangeWords(0, before, s.model, name), before, s.model);
  menu.notice = note.empty() ? "opened " + FitNotice(name, "", kNoticeWidth - 7)
                             : FitNotice(ShownText(note), "");
  return true;
}

namespace {
CommandEnd SwitchPort(Session& s) {
  s.PortNumber = s.PortNumber == 1 ? 2 : 1;
  ShowPortStatus(s);
  return {};
}

// The upper-case form of an ASCII letter, whatever the user's locale.
char AsciiUpper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

// Q keeps unsaved work before it quits. When it cannot, it says why on the
// notice line and stays; a second Q in a row quits all the same.
CommandEnd Quit(Session& s, MenuState& menu) {
  const bool again = menu.kept_at_quit && menu.kept_at_quit->error;
  if (again || !HasUnsavedWork(s)) return {MenuEntry::Exit, ""};
  menu.kept_at_quit = KeepUnsavedWork(s);
  if (!menu.kept_at_quit->error) return {MenuEntry::Exit, ""};
  Beep(s);
  return {MenuEntry::MenuKeyWait, UnsavedNotice(*menu.kept_at_quit->error)};
}

using Command = CommandEnd (*)(Session&);

// Runs a command that may change the configuration and records what it
// changed. R and U that replaced work not kept anywhere keep it as unsaved
// work (the history holds it too) and name the file after their own notice.
CommandEnd Recorded(Session& s, MenuState& menu, char letter, Command command) {
  const ConfigModel before = s.model;
  const bool unsaved = HasUnsavedWork(s);
  CommandEnd end = command(s);
  if (SameConfiguration(before, s.model)) return end;
  menu.history.Record(ChangeWords(letter, before, s.model), before, s.model);
  if (unsaved && (letter == 'R' || letter == 'U')) {
    end.notice = KeptWorkNotice(KeepConfiguration(s, before), end.notice);
  }
  return end;
}

// Ctrl-Z and Ctrl-Y: the configuration before the last change, or after the
// last one undone; the notice line says which. Nothing to take: a beep.
CommandEnd UndoOrRedo(Session& s, MenuState& menu, bool undo) {
  const std::optional<std::string> words =
      undo ? menu.history.Undo(s.model) : menu.history.Redo(s.model);
  if (!words) {
    Beep(s);
    return {MenuEntry::MenuKeyWait, undo ? "nothing to undo" : "nothing to redo"};
  }
  const std::string done = undo ? "undone: " : "redone: ";
  return {MenuEntry::MenuFullRedraw, done + FitNotice(*words, "", kNoticeWidth - done.size())};
}

// The command of a menu letter; nothing for a key that names none.
std::optional<CommandEnd> RunCommand(Session& s, MenuState& menu, char letter) {
  const char upper = AsciiUpper(letter);
  switch (upper) {
    case 'C':
      return Recorded(s, menu, upper, EditConfiguration);
    case 'M':
      return Recorded(s, menu, upper, EditMatrixTable);
    case 'I':
      return Recorded(s, menu, upper, EditInputTable);
    case 'O':
      return Recorded(s, menu, upper, EditOptions);
    case 'U':
      return Recorded(s, menu, upper, UploadConfig);
    case 'D':
      return DownloadConfig(s);
    case 'W':
      return SaveConfigFile(s);
    case 'R':
      return Recorded(s, menu, upper, LoadConfigFile);
    case 'Q':
      return Quit(s, menu);
    default:
      return std::nullopt;
  }
}

std::optional<CommandEnd> RunKey(Session& s, MenuState& menu, std::string_view key) {
  // Another command in between: the next Q tries to keep the work again.
  const bool quit = key == "Q" || key == "q";
  if (!quit && menu.kept_at_quit && menu.kept_at_quit->error) menu.kept_at_quit.reset();
  if (ScanCode(key) == kScanF2) return SwitchPort(s);
  if (ScanCode(key) == kScanF1) return ShowHelpPage(s);
  if (key.size() != 1) return std::nullopt;
  if (key[0] == kCtrlZ || key[0] == kCtrlY) return UndoOrRedo(s, menu, key[0] == kCtrlZ);
  if (key[0] == kCtrlS) return SaveStartFile(s);
  return RunCommand(s, menu, key[0]);
}

void Exit(Session& s) {
  SetColor(s, kLightGrey, kBlack);
  s.screen.Clear();
  s.screen.ShowCursor(false);
  Refresh(s);
}
}  // namespace

MenuEntry Dispatch(Session& s, MenuState& menu, std::string_view key) {
  std::optional<CommandEnd> end = RunKey(s, menu, key);
  if (!end) {
    // A key of more than one character is no keystroke: it passes quietly.
    if (IsExtendedKey(key) || key.size() == 1) Beep(s);
    return MenuEntry::MenuKeyWait;
  }
  // A failure's reason stands on the notice line until the next command.
  menu.notice = std::move(end->notice);
  return end->entry;
}

void RunMainMenu(Session& s, MenuState& menu) {
  MenuEntry entry = MenuEntry::MenuFullRedraw;
  while (entry != MenuEntry::Exit) {
    if (entry == MenuEntry::MenuFullRedraw) DrawConfigTable(s);
    if (entry != MenuEntry::MenuKeyWait) DrawMainMenu(s);
    ShowNoticeLine(s, menu.notice);
    Locate(s, 8, 65);
    s.screen.ShowCursor(true);
    entry = Dispatch(s, menu, WaitKey(s));
  }
  Exit(s);
}

}  // namespace qt77
