// The Windows console operations the game uses: the real API, under the same names
// as the POSIX layer in src/posix/, so that the game code is the same everywhere.
#pragma once

// GetStdHandle, SetConsoleCursorPosition, SetConsoleTextAttribute
#include <windows.h>

// _getch
#include <conio.h>

// system("cls"): a blank screen in the colour in force, caret at (0, 0).
void clearScreen();
