// Drawing of the main menu and of the configuration table.
#include "tui/main_screen.h"

#include <algorithm>
#include <array>

#include "qt77_version.h"
#include "tui/screen.h"

namespace qt77 {

namespace {
struct MenuLine {
  char letter;
  const char* text;
};

constexpr std::array<MenuLine, 9> kMenuLines = {{
    {'C', " - Edit Configuration"},
    {'M', " - Edit Matrix Table"},
    {'I', " - Edit Discrete Input Table"},
    {'O', " - Edit Option Parameters"},
    {'U', " - Upload Config. from QT-77"},
    {'D', " - Download Config. to QT-77"},
    {'W', " - Write Configuration to Disk"},
    {'R', " - Read Configuration from Disk"},
    {'Q', " - Exit Program"},
}};
}  // namespace

void DrawMainMenu(Session& s) {
  ShowPortStatus(s);
  SetColor(s, kYellow, kBlack);
  WriteAt(s, 25, 2, std::string("<QT-77 Configuration Program V") + kProgramVersion + ">");
  WriteAt(s, 2, 25, "<<  QT-77 CONFIGURATION MENU  >>");
  DrawBox(s, {1, 1, 24, 80});
  constexpr Box kMenuBox{7, 40, 19, 76};
  ClearBox(s, kMenuBox);
  DrawBox(s, kMenuBox);
  SetColor(s, kWhite, kBlack);
  for (size_t i = 0; i < kMenuLines.size(); ++i) {
    WriteAt(s, 10 + static_cast<int>(i), 42, std::string(1, kMenuLines[i].letter));
  }
  SetColor(s, kLightGrey, kBlack);
  for (size_t i = 0; i < kMenuLines.size(); ++i) {
    WriteAt(s, 10 + static_cast<int>(i), 43, kMenuLines[i].text);
  }
  WriteAt(s, 8, 43, "ENTER YOUR SELECTION:");
}

void ClearSidePanel(Session& s) { ClearBox(s, {4, 2, 23, 39}); }

std::string TwoCellCount(int value) {
  const std::string digits = std::to_string(value);
  return value >= 0 && value <= 9 ? " " + digits : digits;
}

SlotPlace SlotPlaceOf(int slot) {
  if (slot < 12) return {11 + slot, 6, 19};
  return {slot - 1, 21, 34};
}

namespace {
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void WriteCountField(Session& s, int row, const char* label, int value) {
  SetColor(s, kLightGrey, kBlack);
  WriteAt(s, row, 6, label);
  SetColor(s, kBlack, kLightGrey);
  Write(s, TwoCellCount(value));
}

// Labels of slots first..end-1 as "<kind> nn=PIN ", numbered from 0.
void WriteSlotLabels(Session& s, const char* kind, int first, int end) {
  end = std::min(end, kSignalCount);
  for (int slot = std::max(first, 0); slot < end; ++slot) {
    const SlotPlace place = SlotPlaceOf(slot);
    WriteAt(s, place.row, place.label_column,
            std::string(kind) + TwoDigits(slot - first) + "=PIN ");
  }
}
}  // namespace

void ShowOnSidePanel(Session& s, SidePanel content) {
  if (s.SidePanelShown != content) ClearSidePanel(s);
  s.SidePanelShown = content;
}

void DrawConfigTable(Session& s) {
  ShowOnSidePanel(s, SidePanel::ConfigTable);
  DrawBox(s, {6, 4, 23, 36});
  SetColor(s, kYellow, kBlack);
  WriteAt(s, 5, 4, "      CONFIGURATION TABLE");
  const int rows = s.model.RowCount();
  const int columns = s.model.ColumnCount();
  const int inputs = DiscreteInputCount(s.model);
  WriteCountField(s, 7, "Number of Rows = ", rows);
  WriteCountField(s, 8, "Number of Cols = ", columns);
  SetColor(s, kLightGrey, kBlack);
  WriteAt(s, 9, 6, "# of Discretes = " + std::to_string(inputs) + " ");
  WriteSlotLabels(s, "ROW ", 0, rows);
  WriteSlotLabels(s, "COL ", rows, rows + columns);
  if (inputs > 0) WriteSlotLabels(s, "INP ", rows + columns, kSignalCount);
  SetColor(s, kBlack, kLightGrey);
  for (int slot = 0; slot < kSignalCount; ++slot) {
    const SlotPlace place = SlotPlaceOf(slot);
    WriteAt(s, place.row, place.letter_column,
            std::string(1, PinLetter(s.model.working[kPinAssignment + slot])));
  }
  SetColor(s, kLightGrey, kBlack);
}

}  // namespace qt77
