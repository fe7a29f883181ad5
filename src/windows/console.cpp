// The Windows console, taken over once the game first clears the screen: its
// text stream and console calls land in the buffer of cells, and the console is
// brought up to date from it just before each key is awaited.
//
// The game's contract comes before <windows.h>, whose STD_OUTPUT_HANDLE is a
// macro: after it, that name is the API's value, the same number.
#include "term/console_api.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "term/observer.h"
#include "term/screen.h"
#include "windows/console_state.h"
#include "windows/frame.h"
#include "windows/present.h"

namespace term {

namespace {

Screen screen;               // what the game drew
Frame frame;                 // what the console shows
HANDLE out = nullptr;        // the console drawn on through the buffer; null before, or with no console
bool rewriteErased = false;  // a row erased since the last frame is written whole
Observer quiet;              // told when no one else is
Observer* observer = &quiet;

// Before main(), the console as found is noted; nothing is changed until the game
// first clears the screen, so that --help and --version leave the console as it is.
// At exit the last frame (the farewell) goes out, and the console is put back as it
// was found; console_state sees to the other ways out.
// (<iostream> above constructs std::cout before this object: same file, earlier.)
struct ConsoleSetup {
    ConsoleSetup() { consoleNote(); }
    ~ConsoleSetup() {
        presentConsole();
        consoleRestore();
    }
};
const ConsoleSetup setup;

void openConsole() {
    consoleOpen();
    // Text written before each caret move or colour change must land before it.
    std::cout << std::unitbuf;
    const HANDLE console = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleMode(console, &mode) || !GetConsoleScreenBufferInfo(console, &info)) return;
    // The console's size, and one column more: after the last column the console's
    // caret waits there, so that a line as wide as the console and its newline take
    // one row (the farewell, on a console 44 columns wide). Nothing is drawn there.
    screen.fit(info.dwSize.X + 1, info.dwSize.Y);
    screen.setAttr(info.wAttributes);
    // The corner the game draws in.
    frame.setArea(std::min<int>(info.dwSize.X, Screen::MIN_WIDTH),
                  std::min<int>(info.dwSize.Y, consoleRows()));
    // Without colours, the console's own: as found, before the game set any.
    frame.setColours(xo::consoleHasColors(), consoleFoundAttribute());
    // The game's text stream; the buffer gives ESC [ 2 K its meaning. Never
    // destroyed: std::cout flushes into it at exit.
    std::cout.rdbuf(new ScreenStream(screen));
    out = console;
}

}  // namespace

void presentConsole() {
    if (!out || consoleRestored()) return;
    const std::vector<int> erased = screen.takeErasedRows();
    if (rewriteErased) frame.forgetRows(erased);
    frame.present(out, screen, *observer);
}

void keepConsoleInView() {
    if (out && !consoleRestored()) frame.keepInView(out, *observer);
}

void observe(Observer* o) { observer = o ? o : &quiet; }

}  // namespace term

// Before the game has cleared the screen of a console, or when the output is no
// console, its calls go to the console API as they are.
namespace xo {

HANDLE GetStdHandle(DWORD which) {
    if (which == STD_OUTPUT_HANDLE && term::out) return term::out;
    return ::GetStdHandle(which);
}

BOOL SetConsoleCursorPosition(HANDLE console, COORD position) {
    term::observer->caretSet(position.X, position.Y);
    if (term::out && console == term::out) return term::screen.moveCaret(position.X, position.Y);
    return ::SetConsoleCursorPosition(console, ::COORD{position.X, position.Y});
}

BOOL SetConsoleTextAttribute(HANDLE console, WORD attribute) {
    term::observer->attributeSet(attribute);
    if (!term::out || console != term::out) return ::SetConsoleTextAttribute(console, attribute);
    term::screen.setAttr(attribute);
    return TRUE;
}

// Defined here rather than inline: the game calls it, so the linker takes this file
// (and the set-up above) out of the static library into every program that draws.
// It is the first thing the game draws, so the console is taken over here. cls
// blanks all of the console, in the colour the game set; the buffer starts blank
// in that colour too.
void clearScreen() {
    term::openConsole();
    term::observer->cleared();
    std::system("cls");
    term::screen.clear();
}

void leaveMouseAlone() { term::consoleLeaveMouseAlone(); }

void rewriteErasedRows() { term::rewriteErased = true; }

void reserveRows(int rows) {
    term::screen.fit(term::Screen::MIN_WIDTH, rows);
    term::consoleReserveRows(rows);
}

// The console always has its colours; only the player's NO_COLOR takes them away.
bool consoleHasColors() {
    const char* noColor = std::getenv("NO_COLOR");
    return !(noColor && *noColor);
}

// Narrator, NVDA and JAWS set the system's flag while they run.
bool screenReaderRunning() {
    BOOL running = FALSE;
    return ::SystemParametersInfoW(SPI_GETSCREENREADER, 0, &running, 0) && running;
}

}  // namespace xo
