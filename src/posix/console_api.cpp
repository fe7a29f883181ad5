// The console the game talks to: its text stream and console calls land in the
// screen buffer, and the terminal is brought up to date just before each key is awaited.
#include "console_api.h"

#include <cerrno>
#include <iostream>

#include <unistd.h>

#include "ansi.h"
#include "bce.h"
#include "console_session.h"
#include "keys.h"
#include "render.h"
#include "screen.h"
#include "tty.h"

namespace {

term::Screen screen;      // what the game drew
term::Renderer renderer;  // what the terminal shows
term::KeyReader keys(STDIN_FILENO);
bool opened = false;             // the first GetStdHandle has run
bool offscreen = false;          // no terminal: tests look at the buffer alone
int terminalRows = 24;           // the terminal's height as last measured
bool mouseAllowed = true;        // no --no-mouse: clicks count
bool mouseWanted = false;        // reporting is to be on: clicks allowed and keys from the terminal
bool mouseOn = false;            // switched on, as far as the terminal knows
HANDLE const CONSOLE = &screen;  // the one handle there is
static_assert(KEY_CLICK == term::KEY_CLICK, "a click is the same key to the game and to the decoder");

console_session::Observer quiet;  // told when no one else is
console_session::Observer* observer = &quiet;

// The game's text stream; never destroyed, as std::cout flushes into it at exit.
term::ScreenStream& stream = *new term::ScreenStream(screen);

void fitTerminal() {
    int columns, rows;
    if (!term::ttySize(columns, rows)) return;
    screen.fit(columns, rows);
    renderer.setSize(columns, rows);
    terminalRows = rows;
}

void present() {
    if (offscreen) return;
    observer->frameBegins();
    std::string frame = renderer.frame(screen);
    // On with the first frame, and again with the repaint after a stop.
    if (mouseWanted && !mouseOn) {
        term::ttyKeepModesOff(term::ansi::MOUSE_OFF);
        frame += term::ansi::MOUSE_ON;
        mouseOn = true;
    }
    observer->frameComputed();
    // Set before the frame goes out: a signal during the write still finds
    // the caret's way out below everything this frame draws.
    term::ttyKeepBelow(screen.inkBottom(), terminalRows);
    if (!frame.empty()) {
        if (!term::writeAll(STDOUT_FILENO, frame)) term::ttyOutputFailed(errno);
        observer->outputCall();
    }
    observer->frameEnds();
}

void onSignal() {
    char drain[64];
    while (read(term::ttyWakeFd(), drain, sizeof drain) > 0) {
    }
    // After a resize the terminal may have reflowed or cut what it showed, even
    // when several resizes end at the old size: repaint it all.
    const bool resized = term::ttyTakeResized();
    const bool resumed = term::ttyTakeResumed();
    if (resized) fitTerminal();
    if (resized || resumed) renderer.invalidate();
    if (resumed) mouseOn = false;  // the stop switched it off
}

void closeConsole() {
    term::ttyKeepBelow(screen.inkBottom(), terminalRows);  // for a signal during the last frame
    observer->frameBegins();
    const std::string frame = renderer.frame(screen);
    observer->frameComputed();
    term::ttyClose(frame);  // the last frame and the colours reset, in one write
    observer->outputCall();
    observer->frameEnds();
}

void openConsole() {
    if (opened) return;
    opened = true;
    std::cout.rdbuf(&stream);
    if (offscreen) return;
    // Decided before the terminal is touched, on descriptors already made
    // valid: nothing read there can leave it changed or take fd 0-2.
    term::ttyKeepDescriptors();
    renderer.setBce(term::terminalHasBce());
    term::ttyOpen(closeConsole);
    fitTerminal();
    mouseWanted = mouseAllowed && isatty(STDIN_FILENO);
    keys.wakeFd = term::ttyWakeFd();
    keys.beforeWait = present;
    keys.onWake = onSignal;
}

}  // namespace

HANDLE GetStdHandle(DWORD which) {
    openConsole();
    return which == STD_OUTPUT_HANDLE ? CONSOLE : nullptr;
}

BOOL SetConsoleCursorPosition(HANDLE console, COORD position) {
    observer->caretSet(position.X, position.Y);
    return console == CONSOLE && screen.moveCaret(position.X, position.Y);
}

BOOL SetConsoleTextAttribute(HANDLE console, WORD attribute) {
    observer->attributeSet(attribute);
    if (console != CONSOLE) return false;
    screen.setAttr(static_cast<std::uint8_t>(attribute));
    return true;
}

int _getch() {
    for (;;) {
        const int key = keys.next();
        if (key < 0) term::ttyFail("input");
        if (key != term::KEY_CLICK || mouseAllowed) return key;
    }
}

COORD clickPosition() {
    const term::Click click = keys.click();
    const auto cell = [](int n) { return static_cast<SHORT>(n < INT16_MAX ? n : INT16_MAX); };
    return {cell(click.x), cell(click.y)};
}

void leaveMouseAlone() { mouseAllowed = false; }

void clearScreen() {
    observer->cleared();
    screen.clear();
}

namespace console_session {

void useOffscreen() {
    offscreen = true;
    openConsole();
}

const term::Screen& buffer() { return screen; }

void observe(Observer* o) { observer = o ? o : &quiet; }

}  // namespace console_session
