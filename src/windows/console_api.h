// The Windows console operations the game uses, under the same names as the
// POSIX layer in src/posix/, so that the game code is the same everywhere.
#pragma once

#include <windows.h>

// The layer behind the game's console calls. Once the game has cleared the screen
// of a console, its caret moves, colours and text land in a buffer of cells, and
// only the cells that changed are written just before each key is awaited; before
// that, or when the output is no console, they go to the console API as they are.
namespace console_layer {

HANDLE getStdHandle(DWORD which);
BOOL setCaret(HANDLE console, COORD position);
BOOL setAttribute(HANDLE console, WORD attribute);
// Brings the console up to date with the buffer: done before each key is awaited.
void present();

}  // namespace console_layer

// The game calls these by their API names; they reach the layer.
#define GetStdHandle console_layer::getStdHandle
#define SetConsoleCursorPosition console_layer::setCaret
#define SetConsoleTextAttribute console_layer::setAttribute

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
