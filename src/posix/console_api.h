// The Windows console operations the game uses, provided on POSIX terminals by
// our own layer under the same names, so that the game code is the same everywhere.
#pragma once

#include <cstdint>

using BOOL = int;
using SHORT = std::int16_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using HANDLE = void*;

struct COORD {
    SHORT X;
    SHORT Y;
};

constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);

// The first call opens the console: the game's output goes to our screen buffer
// and the terminal is put in game mode until the program ends.
HANDLE GetStdHandle(DWORD which);
BOOL SetConsoleCursorPosition(HANDLE console, COORD position);
BOOL SetConsoleTextAttribute(HANDLE console, WORD attribute);

// One key press, no echo, no Enter needed; Enter is 13, Esc 27. An extended key
// (the arrows) is 0xE0, then its code.
int _getch();

// Beyond the Windows names, the same on every platform: _getch gives KEY_CLICK
// for a press of the mouse's left button, on the cell clickPosition() then gives
// (counted from 0, as SetConsoleCursorPosition counts).
constexpr int KEY_CLICK = 0x100;
COORD clickPosition();
// Before the first console call: the terminal's mouse is left as it is, for
// selecting text, and no click is ever reported.
void leaveMouseAlone();

// Stands in for system("cls"): a blank screen in the colour in force, caret at (0, 0).
void clearScreen();
