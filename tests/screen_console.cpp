/*
 * Takes the place of the real console in tests: text and colours land in one Screen buffer, and
 * scripted events stand for the keys. The first GetStdHandle call points std::cout at that buffer,
 * so text printed before it does not arrive there. Each wait then takes the next event until none
 * is left, which ends the run by an exception.
 */
#include "screen_console.h"

#include <deque>
#include <iostream>
#include <utility>

#include "term/console_api.h"
#include "term/observer.h"

namespace {

// Never destroyed: std::cout, once it writes here, flushes into them at exit.
term::Screen& buffer = *new term::Screen;
term::ScreenStream& stream = *new term::ScreenStream(buffer);
bool opened = false;
std::deque<term::Event> events;
std::function<void()> atWait;

}  // namespace

namespace screen_console {

bool colours = true;
bool screenReader = false;

const term::Screen& screen() { return buffer; }

// Events an earlier script left unread are dropped, while the buffer keeps what was drawn.
void script(std::vector<term::Event> next, std::function<void()> atEachWait) {
    events.assign(next.begin(), next.end());
    atWait = std::move(atEachWait);
}

}  // namespace screen_console

namespace term {

Event nextEvent() {
    // Runs before the empty check, so the callback also sees the screen at the wait that ends the
    // script.
    if (atWait) atWait();
    if (events.empty()) throw screen_console::ScriptEnded{};
    const Event event = events.front();
    events.pop_front();
    return event;
}

void observe(Observer*) {}

}  // namespace term

namespace xo {

HANDLE GetStdHandle(DWORD which) {
    if (!opened) std::cout.rdbuf(&stream);
    opened = true;
    return which == STD_OUTPUT_HANDLE ? &buffer : nullptr;
}

BOOL SetConsoleCursorPosition(HANDLE console, COORD position) {
    return console == &buffer && buffer.moveCaret(position.X, position.Y);
}

BOOL SetConsoleTextAttribute(HANDLE console, WORD attribute) {
    if (console != &buffer) return false;
    buffer.setAttr(attribute);
    return true;
}

void clearScreen() { buffer.clear(); }

void leaveMouseAlone() {}

void rewriteErasedRows() {}

void reserveRows(int rows) { buffer.fit(term::Screen::MIN_WIDTH, rows); }

bool consoleHasColors() { return screen_console::colours; }

bool screenReaderRunning() { return screen_console::screenReader; }

}  // namespace xo
