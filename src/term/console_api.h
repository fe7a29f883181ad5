// What the game asks of the console, the same on every platform: the Windows
// console operations it was written for, under their own names, and the few
// things beyond them (the mouse, the screen clear). Each back end defines these
// (src/posix/console.cpp, src/windows/console.cpp); keys come from the back end
// as events (term/event.h), which src/getch.h turns into the runtime's _getch.
//
// They live in the game's namespace, with types of their own, so that the
// game's calls find them and never the Windows API's functions of the same name.
#pragma once

#include <cstdint>

namespace xo {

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

// The first call opens the console: from then on the game's text stream and
// console calls land in a buffer of cells, which is shown just before each key
// is awaited, and the console is put back as it was found on every way out.
HANDLE GetStdHandle(DWORD which);
BOOL SetConsoleCursorPosition(HANDLE console, COORD position);
BOOL SetConsoleTextAttribute(HANDLE console, WORD attribute);

// Stands in for system("cls"): a blank screen in the colour in force, caret at (0, 0).
void clearScreen();

// Before the first console call: the mouse is left as the player has it, for
// selecting text, and no click is ever reported.
void leaveMouseAlone();

// Before the first console call: the game draws on this many rows, more than
// the 19 it always has, and the console grows to them where it can.
void reserveRows(int rows);

// Before the first console call: a row erased (ESC [2K) since the last frame
// reaches the screen whole, not only the cells that differ, as screen readers
// speak only what changes: a line written again is said again, whole.
void rewriteErasedRows();

// Whether the console shows colours. Where it does not (NO_COLOR, or a terminal
// without colours), no colour is sent, and cells are told apart only by two
// looks, with the Windows console's own values (COMMON_LVB_REVERSE_VIDEO and
// COMMON_LVB_UNDERSCORE), which an attribute may carry besides its colours.
bool consoleHasColors();
constexpr WORD LOOK_REVERSE = 0x4000;
constexpr WORD LOOK_UNDERLINE = 0x8000;

// Whether the system says a screen reader is running (Windows says so; a
// terminal cannot tell).
bool screenReaderRunning();

}  // namespace xo
