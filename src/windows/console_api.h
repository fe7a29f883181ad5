// The Windows console operations the game uses: the real API, under the same names
// as the POSIX layer in src/posix/, so that the game code is the same everywhere.
#pragma once

// GetStdHandle, SetConsoleCursorPosition, SetConsoleTextAttribute
#include <windows.h>

// system("cls"): a blank screen in the colour in force, caret at (0, 0).
void clearScreen();

// Beyond the console API, the same as on POSIX terminals: _getch gives KEY_CLICK
// for a press of the mouse's left button, on the cell clickPosition() then gives.
constexpr int KEY_CLICK = 0x100;
COORD clickPosition();
// Before the first console call: the console's mouse is left as it is, for
// selecting text, and no click is ever reported.
void leaveMouseAlone();

namespace xo {

// One key press, no echo, no Enter needed, as the runtime's _getch gives it: an
// extended key (arrows, Home, function keys...) is 0 or 0xE0, then its code. It
// stands in for the runtime's own, which reads with every console mode off and so
// hands Ctrl+C over as a key; this one leaves Ctrl+C and Ctrl+Break to end the game.
// (Declared in the game's namespace, where the game's call finds it first.)
int _getch();

}  // namespace xo
