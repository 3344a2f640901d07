// The help panels of the ten options and the panel/highlight routine.
#include "options/option_help.h"

#include <array>

#include "options/option_rows.h"
#include "shell/screen.h"

namespace qt77 {

namespace {
// Keeps the help texts of the options and paints one of them beside the option list. The texts sit
// in a constant table keyed by option row, which a lookup searches to return a single line. The
// drawing routine asks for the lines of a row one at a time, then moves the label highlight to
// that row. The caller holds the panel state between calls, which tells the routine whether the
// frame already stands and which label to dim.
struct HelpPanel {
  // Option row, counted from 1 with the spacer rows included, so it is a search key and not the
  // index in the table: row 4 is the third entry.
  int row;
  std::array<std::string_view, kHelpLinesPerPanel> lines;
};

// Rows 3, 6, 8, 10 and 12 are spacers and have no entry. The texts are at most 30 characters wide:
// written from column 42 they end by column 71, inside the frame's right edge at 73.
constexpr std::array<HelpPanel, 10> kPanels = {{
    // KEYBOARD OUTPUT TO
    {1,
     {{
         "  * KEYBOARD DATA DIRECTION * ",
         " ",
         " Select where to send the data",
         " received from an external    ",
         " keyboard. (If connected)     ",
         " ",
         " COMPUTER - Sends to the PC.  ",
         " ",
         " RS-232 ASCII - sends ascii   ",
         " codes to the QT77 serial port",
         " ",
         " RS-232 KEY# - sends a key #  ",
         " to the QT77 serial port.     ",
     }}},
    // KEYBD  MAKE/BREAK
    {2,
     {{
         "   * KEYBOARD MAKE / BREAK *  ",
         " ",
         " Choose whether to send MAKE  ",
         " codes only for keys pressed, ",
         " or to send BREAK codes when  ",
         " the key is released.         ",
         " ",
         " If keyboard data goes to PC, ",
         " this setting is MAKE/BREAK.  ",
         " ",
         " In RS-232 mode, the BREAK    ",
         " code is indicated by sending ",
         " the MAKE value + 128(Decimal)",
     }}},
    // SWITCHES/KEYPAD TO
    {4,
     {{
         "  * QT77 I/O CLOSURE TO.... * ",
         " ",
         " Select direction for inputs  ",
         " connected to the QT77 I/O    ",
         " header.  Switch closures may ",
         " sent to either the RS-232    ",
         " port or to the PC.           ",
         " ",
         " COMPUTER - Send PC compatible",
         " signals to PC keyboard input.",
         " ",
         " RS-232 - Send codes to the   ",
         " QT77 serial port.            ",
     }}},
    // QT77   MAKE/BREAK
    {5,
     {{
         "  * I/O CLOSURE MAKE/BREAK *  ",
         " ",
         " If QT77 header input is sent ",
         " to the PC, this setting is   ",
         " always MAKE / BREAK.         ",
         " ",
         " When sending the code to the ",
         " RS-232 port, you may want to ",
         " have a code sent when the    ",
         " input is released.           ",
         " The QT77 BREAK code is a hex ",
         " F0 sent followed by the make ",
         " code which you have selected.",
     }}},
    // RS-232 TO COMPUTER
    {7,
     {{
         "    * RS-232 TO COMPUTER *    ",
         " ",
         " The QT77 serial port may be  ",
         " configured to translate the  ",
         " serial data into PC keyboard ",
         " signals.                     ",
         " ",
         " Two modes are available. One ",
         " allows direct ascii codes to ",
         " be received and changed into ",
         " the equivalent signals. The ",
         " other mode receives a key #. ",
         " (See User Manual for Details)",
     }}},
    // BAUD RATE SETTING
    {9,
     {{
         "    * BAUD RATE SETTING *     ",
         " ",
         " If you are using the QT77    ",
         " serial port in any mode, you ",
         " may change the baud rate to  ",
         " fit your application.        ",
         " ",
         " Baud rates are available from",
         " 300 to 19200 baud.           ",
         "  ",
         " The QT77 serial port uses 8  ",
         " bit characters, no parity and",
         " one stop bit.                ",
     }}},
    // COMPUTER TYPE
    {11,
     {{
         "      * COMPUTER TYPE *       ",
         " ",
         " Choose which type of computer",
         " you will be using.           ",
         " ",
         " Use XT for 8088 based        ",
         " computers and compatibles.   ",
         " ",
         " Select AT for 286, 386, 486, ",
         " and Pentium based computers. ",
         " Use the AT setting for PS/2  ",
         " applications.                ",
         " ",
     }}},
    // TYPEMATIC FUNCTION
    {13,
     {{
         "    * TYPEMATIC FUNCTION *    ",
         " ",
         " This setting will enable or  ",
         " disable the repeat function  ",
         " of an input on the QT77 input",
         " header.                      ",
         " ",
         " When this information is sent",
         " to a PC, the key will repeat ",
         " at the specified rate if the ",
         " repeat function is enabled.  ",
         " This setting only affects the",
         " inputs on the QT77 header.   ",
     }}},
    // TYPEMATIC DELAY
    {14,
     {{
         "     * TYPEMATIC DELAY *      ",
         " ",
         " This delay is the time from  ",
         " which the QT77 sends a MAKE  ",
         " code to the PC and the time  ",
         " that it begins to repeat.    ",
         " ",
         " The delay may be set to .25, ",
         " .50, .75 or 1.0 seconds.     ",
         " ",
         " This delay only pertains to  ",
         " QT77 header inputs sent to   ",
         " the PC.                      ",
     }}},
    // TYPEMATIC INTERVAL
    {15,
     {{
         "    * TYPEMATIC INTERVAL *    ",
         " ",
         " The interval delay is the    ",
         " time between the codes sent  ",
         " for a key that is being      ",
         " repeated.                    ",
         " ",
         " There are 32 character per   ",
         " second speeds that may be    ",
         " selected.                    ",
         " This delay only pertains to  ",
         " QT77 header inputs sent to   ",
         " the PC.                      ",
     }}},
}};
}  // namespace

// Searches the table for the row and returns a view of a string literal, which stays valid for the
// whole run.
std::string_view OptionHelpLine(int row, int line) {
  // Must come before the cast below, where a negative line would turn into a huge index.
  if (line < 0 || line >= kHelpLinesPerPanel) return {};
  for (const HelpPanel& panel : kPanels) {
    if (panel.row == row) return panel.lines[static_cast<size_t>(line)];
  }
  // A row without a panel, such as spacer row 3, gives an empty text.
  return {};
}

namespace {
// Rewrites a label in place at column 6 in the given colour; row 4 lands on screen row 9. The
// colour stays set afterwards.
void WriteLabel(Session& s, int row, int fg) {
  SetColor(s, fg, kBlack);
  WriteAt(s, OptionScreenRow(row), 6, OptionLabel(row));
}
}  // namespace

// Needs a state whose drawn flag is false on the first call, and the same state on later calls.
void ShowOptionHelp(Session& s, int row, HelpPanelState& panel) {
  SetBox(s, 6, 41, 20, 73);
  s.screen.ShowCursor(false);
  // The frame is drawn just once; later calls clear only the area inside it, so the border stays
  // untouched.
  if (!panel.drawn) {
    ClearBox(s);
    DrawBox(s);
  } else {
    // One cell in from the frame on each side: rows 7 to 19, exactly the 13 help lines.
    SetBox(s, 7, 42, 19, 72);
    // Lines differ in length, and a blank one is a single space, so text of the previous panel
    // would otherwise show through.
    ClearBox(s);
  }
  SetColor(s, kYellow, kBlack);
  for (int line = 0; line < kHelpLinesPerPanel; ++line) {
    WriteAt(s, 7 + line, 42, OptionHelpLine(row, line));
  }
  // Dimming comes before highlighting, so that a repeated call for the same row still ends with
  // its label white. Zero or less means no label is highlighted yet.
  if (panel.highlighted_row > 0) WriteLabel(s, panel.highlighted_row, kLightGrey);
  WriteLabel(s, row, kWhite);
  panel.drawn = true;
  // Remembered so that the next call can dim this label: going from row 2 to row 4 turns row 2
  // grey first.
  panel.highlighted_row = row;
  s.screen.ShowCursor(true);
}

}  // namespace qt77
