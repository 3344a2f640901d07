// The macro editor: the make and break lists of one key position, 16 steps
// each, edited over the keyboard picture.
#pragma once

#include "model/model.h"
#include "tui/session.h"

namespace qt77 {

// Edits the macro of position index p until Esc; its key picker keeps the
// editor's picture.
void EditMacro(Session& s, int position);

// The double-line step grid on rows 14..24, columns 7..79, in white.
void DrawMacroBox(Session& s);
// The seven step headings and the make and break cells of the steps from
// `first_visible_step` on.
void ShowMacroSteps(Session& s, int position, int first_visible_step);
// One step as three lines of five characters at the cursor and the two rows
// below it, in the current colour.
void ShowStepCell(Session& s, int value);
// "MEM" over the free amount at the bottom right; returns the free amount
// before it is cut to 0 for the display.
int ShowMacroMemory(Session& s);

}  // namespace qt77
