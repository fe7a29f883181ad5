// The terminal itself: game mode and its undoing on every way out, signals,
// its size, and getting bytes out to it.
#pragma once

#include <string>

namespace term {

// Makes descriptors 0-2 valid, before the program opens anything. A closed
// standard output ends the program: "x-and-0: output closed".
void ttyKeepDescriptors();
// After ttyKeepDescriptors: puts the terminal in game mode, if standard input
// is one, and watches for signals. onExit runs once, at the program's normal end.
void ttyOpen(void (*onExit)());
// Back to the modes found at start, colours reset after `lastFrame`. Once only.
// Where the keys come from the terminal, it is asked for its status after the
// modes are off, and `awaitReply` drops what it sends before its answer,
// waiting a bounded time for it; then the rest of the input is dropped.
void ttyClose(const std::string& lastFrame, void (*awaitReply)());
// Ends the program now, after putting the terminal back with the caret below
// the drawing: "x-and-0: <what> closed".
[[noreturn]] void ttyFail(const char* what);
// The same for a failed write, with errno `error`: "output closed" when the
// output has gone, "output failed: <reason>" otherwise.
[[noreturn]] void ttyOutputFailed(int error);
// The same for anything else that keeps the game from running.
[[noreturn]] void ttyDie(const std::string& message);
// Where the caret goes when the game ends other than by its farewell: the
// drawing reaches down to row `inkBottom` (exclusive) of a terminal `rows` high;
// -1 while nothing is shown, and the caret stays.
void ttyKeepBelow(int inkBottom, int rows);

// What switches off the modes the game has switched on in the terminal (the
// mouse, bracketed paste): sent on every way out, before a stop too. Main line only.
void ttyKeepModesOff(const char* bytes);

// The whole of `bytes` out, waiting while the terminal is not ready; false
// with errno telling why when it fails.
bool writeAll(int fd, const std::string& bytes);
bool ttySize(int& columns, int& rows);
// Whether the tty turns each LF written into CR LF (OPOST and ONLCR), so that
// an LF alone takes the caret to column 0 of the next row.
bool ttyLineFeedReturns();

// Whether the game's process group holds the terminal (or there is none).
bool ttyInForeground();

// A descriptor that becomes readable when a signal asks for a repaint.
int ttyWakeFd();
// Whether the screen must be repainted whole since the last call, and why.
bool ttyTakeResized();
bool ttyTakeResumed();

}  // namespace term
