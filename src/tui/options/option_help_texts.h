// The help texts of the options, 13 lines each (line 0 the panel's title),
// named for the option row that shows them.
#pragma once

#include "tui/options/option_rows.h"

namespace qt77 {

// KEYBOARD OUTPUT TO
inline constexpr HelpLines kKeyboardOutputHelp = {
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
};

// KEYBD  MAKE/BREAK
inline constexpr HelpLines kKeyboardMakeBreakHelp = {
    "   * KEYBOARD MAKE / BREAK *  ",
    " ",
    " Choose whether to send MAKE  ",
    " codes only for keys pressed, ",
    " or to send BREAK codes when  ",
    " the key is released.    ",
    " ",
    " If keyboard data goes to PC, ",
    " this setting is MAKE/BREAK.  ",
    " ",
    " In RS-232 mode, the BREAK    ",
    " code is indicated by sending ",
    " the MAKE value + 128(Decimal)",
};

// SWITCHES/KEYPAD TO
inline constexpr HelpLines kSwitchesHelp = {
    "  * QT77 I/O CLOSURE TO.... * ",
    " ",
    " Select direction for inputs  ",
    " connected to the QT77 I/O    ",
    " header.  Switch closures may ",
    " sent to either the RS-232    ",
    " port or to the PC.      ",
    " ",
    " COMPUTER - Send PC compatible",
    " signals to PC keyboard input.",
    " ",
    " RS-232 - Send codes to the   ",
    " QT77 serial port.       ",
};

// QT77   MAKE/BREAK
inline constexpr HelpLines kSwitchesMakeBreakHelp = {
    "  * I/O CLOSURE MAKE/BREAK *  ", " ",
    " If QT77 header input is sent ", " to the PC, this setting is   ",
    " always MAKE / BREAK.    ",      " ",
    " When sending the code to the ", " RS-232 port, you may want to ",
    " have a code sent when the    ", " input is released.      ",
    " The QT77 BREAK code is a hex ", " F0 sent followed by the make ",
    " code which you have selected.",
};

// RS-232 TO COMPUTER
inline constexpr HelpLines kSerialInputHelp = {
    "    * RS-232 TO COMPUTER *    ",
    " ",
    " The QT77 serial port may be  ",
    " configured to translate the  ",
    " serial data into PC keyboard ",
    " signals.           ",
    " ",
    " Two modes are available. One ",
    " allows direct ascii codes to ",
    " be received and changed into ",
    " the equivalent signals. The ",
    " other mode receives a key #. ",
    " (See User Manual for Details)",
};

// BAUD RATE SETTING
inline constexpr HelpLines kBaudRateHelp = {
    "    * BAUD RATE SETTING *     ",
    " ",
    " If you are using the QT77    ",
    " serial port in any mode, you ",
    " may change the baud rate to  ",
    " fit your application.        ",
    " ",
    " Baud rates are available from",
    " 300 to 19200 baud.      ",
    "  ",
    " The QT77 serial port uses 8  ",
    " bit characters, no parity and",
    " one stop bit.           ",
};

// COMPUTER TYPE
inline constexpr HelpLines kComputerTypeHelp = {
    "      * COMPUTER TYPE *       ",
    " ",
    " Choose which type of computer",
    " you will be using.      ",
    " ",
    " Use XT for 8088 based        ",
    " computers and compatibles.   ",
    " ",
    " Select AT for 286, 386, 486, ",
    " and Pentium based computers. ",
    " Use the AT setting for PS/2  ",
    " applications.           ",
    " ",
};

// TYPEMATIC FUNCTION
inline constexpr HelpLines kTypematicFunctionHelp = {
    "    * TYPEMATIC FUNCTION *    ",
    " ",
    " This setting will enable or  ",
    " disable the repeat function  ",
    " of an input on the QT77 input",
    " header.            ",
    " ",
    " When this information is sent",
    " to a PC, the key will repeat ",
    " at the specified rate if the ",
    " repeat function is enabled.  ",
    " This setting only affects the",
    " inputs on the QT77 header.   ",
};

// TYPEMATIC DELAY
inline constexpr HelpLines kTypematicDelayHelp = {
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
    " the PC.            ",
};

// TYPEMATIC INTERVAL
inline constexpr HelpLines kTypematicIntervalHelp = {
    "    * TYPEMATIC INTERVAL *    ",
    " ",
    " The interval delay is the    ",
    " time between the codes sent  ",
    " for a key that is being      ",
    " repeated.          ",
    " ",
    " There are 32 character per   ",
    " second speeds that may be    ",
    " selected.          ",
    " This delay only pertains to  ",
    " QT77 header inputs sent to   ",
    " the PC.            ",
};

}  // namespace qt77
