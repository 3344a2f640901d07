// The main screen: the menu box with its frame, title, version and port
// lines, and the configuration table on the side panel.
#pragma once

#include <string>

#include "qt77_version.h"
#include "tui/session.h"

namespace qt77 {

void DrawMainMenu(Session& s);
void DrawConfigTable(Session& s);
void ClearSidePanel(Session& s);
// Claims the side panel for `content`, blanking it first when it showed
// something else.
void ShowOnSidePanel(Session& s, SidePanel content);

// A count in two cells: a blank and the digit below 10.
std::string TwoCellCount(int value);
// Row and column of the label and of the pin letter of pin slot 0..23.
struct SlotPlace {
  int row;
  int label_column;
  int letter_column;
};
SlotPlace SlotPlaceOf(int slot);

}  // namespace qt77
