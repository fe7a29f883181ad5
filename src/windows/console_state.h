// The console as the game found it, and putting it back on every way out.
#pragma once

#include <windows.h>

namespace term {

// Notes the text attribute, the console modes and the buffer's size, changing
// nothing: a program that only answers --help leaves the console untouched.
void consoleNote();

// Grows the screen buffer to what the game draws on, keeps Ctrl+C a signal (and
// turns it on where the game was started with it ignored), takes the mouse (its
// clicks as input, Quick Edit off) unless it is left alone, and sees to it that Ctrl+C, Ctrl+Break and
// closing the window put everything back before the process ends. Once only; consoleRestore() does nothing
// before it.
void consoleOpen();

// Puts back the attribute and the modes; only the first call does anything.
void consoleRestore();
// consoleRestore() has run: nothing more is drawn.
bool consoleRestored();

// The end of keys: the console put back below the game's screen, a message on
// standard error, and exit status 1.
[[noreturn]] void consoleEndOfInput();

// Where keys come from: the console's input (inputIsConsole), or else the
// standard input, read as bytes.
HANDLE consoleInput();
bool consoleInputIsConsole();

// Before consoleOpen(): the buffer is grown to at least this many rows.
void consoleReserveRows(int rows);
// The rows the game draws on: 19, or more where it reserved them.
int consoleRows();

// Before consoleOpen(): the console's mouse is left as the player has it.
void consoleLeaveMouseAlone();
// The game reads the console's mouse: consoleOpen() has taken it.
bool consoleMouseTaken();
// The colour in force when the game started, the console's own.
WORD consoleFoundAttribute();

}  // namespace term
