// The terminal itself: game mode and its undoing on every way out, signals,
// its size, and getting bytes out to it.
#pragma once

#include <string>

namespace term {

// Puts the terminal in game mode, if standard input is one, and watches for
// signals. onExit runs once, at the program's normal end.
void ttyOpen(void (*onExit)());
// Back to the modes found at start, colours reset after `lastFrame`. Once only.
void ttyClose(const std::string& lastFrame);
// Ends the program now, after putting the terminal back: `what` closed.
[[noreturn]] void ttyFail(const char* what);

// The whole of `bytes` in one write(2) as far as the terminal takes it.
bool writeAll(int fd, const std::string& bytes);
bool ttySize(int& columns, int& rows);

// A descriptor that becomes readable when a signal asks for a repaint.
int ttyWakeFd();
// Whether the screen must be repainted whole since the last call, and why.
bool ttyTakeResized();
bool ttyTakeResumed();

}  // namespace term
