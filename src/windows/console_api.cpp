// The Windows console, taken over once the game first clears the screen: its
// text stream and console calls land in the buffer of cells, and the console is
// brought up to date from it just before each key is awaited.
#include "console_api.h"

// Here the names are the console API's own again: this is the layer behind them.
#undef GetStdHandle
#undef SetConsoleCursorPosition
#undef SetConsoleTextAttribute

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "../posix/screen.h"
#include "console_session.h"
#include "console_state.h"
#include "frame.h"

namespace {

term::Screen screen;              // what the game drew
win::Frame frame;                 // what the console shows
HANDLE out = nullptr;             // the console drawn on through the buffer; null before, or with no console
console_session::Observer quiet;  // told when no one else is
console_session::Observer* observer = &quiet;


// Before main(), the console as found is noted; nothing is changed until the game
// first clears the screen, so that --help and --version leave the console as it is.
// At exit the last frame (the farewell) goes out, and the console is put back as it
// was found; console_state sees to the other ways out.
// (<iostream> above constructs std::cout before this object: same file, earlier.)
struct ConsoleSetup {
    ConsoleSetup() { console_state::note(); }
    ~ConsoleSetup() {
        console_layer::present();
        console_state::restore();
    }
};
const ConsoleSetup setup;

void openConsole() {
    console_state::open();
    // Text written before each caret move or colour change must land before it.
    std::cout << std::unitbuf;
    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleMode(console, &mode) || !GetConsoleScreenBufferInfo(console, &info)) return;
    // The console's size, and one column more: after the last column the console's
    // caret waits there, so that a line as wide as the console and its newline take
    // one row (the farewell, on a console 44 columns wide). Nothing is drawn there.
    screen.fit(info.dwSize.X + 1, info.dwSize.Y);
    screen.setAttr(static_cast<std::uint8_t>(info.wAttributes));
    // The corner the game draws in.
    frame.setArea(std::min<int>(info.dwSize.X, term::Screen::MIN_WIDTH),
                  std::min<int>(info.dwSize.Y, term::Screen::MIN_HEIGHT));
    // The game's text stream; the buffer gives ESC [ 2 K its meaning. Never
    // destroyed: std::cout flushes into it at exit.
    std::cout.rdbuf(new term::ScreenStream(screen));
    out = console;
}

}  // namespace

namespace console_layer {

HANDLE getStdHandle(DWORD which) {
    if (which == STD_OUTPUT_HANDLE && out) return out;
    return GetStdHandle(which);
}

BOOL setCaret(HANDLE console, COORD position) {
    observer->caretSet(position.X, position.Y);
    if (out && console == out) return screen.moveCaret(position.X, position.Y);
    return SetConsoleCursorPosition(console, position);
}

BOOL setAttribute(HANDLE console, WORD attribute) {
    observer->attributeSet(attribute);
    if (!out || console != out) return SetConsoleTextAttribute(console, attribute);
    screen.setAttr(static_cast<std::uint8_t>(attribute));
    return TRUE;
}

void present() {
    if (out && !console_state::restored()) frame.present(out, screen, *observer);
}

}  // namespace console_layer

// Defined here rather than inline: the game calls it, so the linker takes this file
// (and the set-up above) out of the static library into every program that draws.
// It is the first thing the game draws, so the console is taken over here. cls
// blanks all of the console, in the colour the game set; the buffer starts blank
// in that colour too.
void clearScreen() {
    openConsole();
    observer->cleared();
    std::system("cls");
    screen.clear();
}

namespace console_session {

void observe(Observer* o) { observer = o ? o : &quiet; }

}  // namespace console_session
