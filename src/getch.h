// The game's edge: the back end's events as the runtime's _getch gives keys,
// for the game to read them the way it always has.
#pragma once

#include "term/console_api.h"

namespace xo {

// One key press, no echo, no Enter needed, as the runtime's _getch gives it:
// Enter is 13, Esc 27, an arrow 0xE0 and then 'H', 'P', 'K' or 'M' (up, down,
// left, right). A press of the mouse's left button is KEY_CLICK, and a release
// KEY_RELEASE, on the cell that clickPosition() then gives (counted from 0, as
// SetConsoleCursorPosition counts).
constexpr int KEY_CLICK = 0x100;
constexpr int KEY_RELEASE = 0x101;
int _getch();
COORD clickPosition();

}  // namespace xo
