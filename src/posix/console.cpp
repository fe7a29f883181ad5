// The console the game talks to: its text stream and console calls land in the
// screen buffer, and the terminal is brought up to date just before each key is awaited.
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

#include "posix/ansi.h"
#include "posix/keys.h"
#include "posix/render.h"
#include "posix/terminfo.h"
#include "posix/tty.h"
#include "term/console_api.h"
#include "term/observer.h"
#include "term/screen.h"

namespace term {

namespace {

Screen screen;      // what the game drew
Renderer renderer;  // what the terminal shows
TerminalSource input(STDIN_FILENO);
KeyReader keys(input);
bool opened = false;         // the first GetStdHandle has run
int terminalRows = 24;       // the terminal's height as last measured
bool mouseAllowed = true;    // no --no-mouse: clicks count
bool mouseReports = false;   // the terminal is asked to report the mouse
std::string modesOn;         // what the game switches on in the terminal: the mouse, bracketed paste
std::string modesOff;        // and what switches them off again
bool modesSet = false;       // switched on, as far as the terminal knows
bool rewriteErased = false;  // a row erased since the last frame is sent whole

Observer quiet;  // told when no one else is
Observer* observer = &quiet;

// The game's text stream; never destroyed, as std::cout flushes into it at exit.
ScreenStream& stream = *new ScreenStream(screen);

// GNU screen holds a lone Esc from its terminal for as long as any mouse mode
// is on in its window, until another byte comes: there, Esc would not leave.
// Screen names its session in STY for everything run inside it.
bool insideGnuScreen() {
    const char* sty = std::getenv("STY");
    return sty && *sty;
}

void fitTerminal() {
    int columns, rows;
    if (!ttySize(columns, rows)) return;
    screen.fit(columns, rows);
    renderer.setSize(columns, rows);
    terminalRows = rows;
}

// Where rows erased since the last frame go out whole, the renderer forgets them.
std::string nextFrame() {
    for (int y : screen.takeErasedRows())
        if (rewriteErased) renderer.forgetRow(y);
    return renderer.frame(screen);
}

void present() {
    // In the background the terminal is another's (where a stop is discarded):
    // nothing is drawn, and everything is once the game is in front again.
    if (!ttyInForeground()) {
        renderer.invalidate();
        modesSet = false;
        return;
    }
    observer->frameBegins();
    std::string frame = nextFrame();
    // On with the first frame, and again with the repaint after a stop.
    if (!modesOn.empty() && !modesSet) {
        ttyKeepModesOff(modesOff.c_str());
        frame += modesOn;
        modesSet = true;
    }
    observer->frameComputed(screen);
    // Set before the frame goes out: a signal during the write still finds
    // the caret's way out below everything this frame draws.
    ttyKeepBelow(screen.inkBottom(), terminalRows);
    if (!frame.empty()) {
        if (!writeAll(STDOUT_FILENO, frame)) ttyOutputFailed(errno);
        observer->outputCall();
    }
    observer->frameEnds();
}

void onSignal() {
    char drain[64];
    while (read(ttyWakeFd(), drain, sizeof drain) > 0) {
    }
    // After a resize the terminal may have reflowed or cut what it showed, even
    // when several resizes end at the old size: repaint it all.
    const bool resized = ttyTakeResized();
    const bool resumed = ttyTakeResumed();
    if (resized) fitTerminal();
    if (resized || resumed) renderer.invalidate();
    if (resumed) modesSet = false;  // the stop switched them off
}

// The way out waits for the terminal to have read the mouse off, so that no
// report it made before reaches the shell. Where the mouse never reported, no
// answer is asked for: one that came later than the wait would reach the shell.
void awaitStatusReply() { keys.dropUntilStatusReply(STATUS_WAIT); }

void closeConsole() {
    ttyKeepBelow(screen.inkBottom(), terminalRows);  // for a signal during the last frame
    observer->frameBegins();
    const std::string frame = nextFrame();
    observer->frameComputed(screen);
    // The last frame, the modes off and the colours reset, in one write.
    ttyClose(frame, mouseReports ? awaitStatusReply : nullptr);
    observer->outputCall();
    observer->frameEnds();
}

void openConsole() {
    if (opened) return;
    opened = true;
    std::cout.rdbuf(&stream);
    // Decided before the terminal is touched, on descriptors already made
    // valid: nothing read there can leave it changed or take fd 0-2.
    ttyKeepDescriptors();
    renderer.setBce(terminalHasBce());
    renderer.setColours(xo::consoleHasColors());
    ttyOpen(closeConsole);
    renderer.setLineFeedReturns(ttyLineFeedReturns());  // in the modes the game runs in
    fitTerminal();
    // Only where the keys come from the terminal. Inside GNU screen the mouse
    // stays off, and pastes are bracketed all the same.
    if (isatty(STDIN_FILENO)) {
        mouseReports = mouseAllowed && !insideGnuScreen();
        modesOn = std::string(mouseReports ? ansi::MOUSE_ON : "") + ansi::PASTE_ON;
        modesOff = std::string(ansi::PASTE_OFF) + (mouseReports ? ansi::MOUSE_OFF : "");
    }
    input.setWakeFd(ttyWakeFd());
    keys.beforeWait = present;
    keys.onWake = onSignal;
}

}  // namespace

Event nextEvent() {
    for (Event event;;) {
        if (!keys.next(event)) ttyFail("input");
        if (event.type != Event::Type::Click || mouseAllowed) return event;
    }
}

void observe(Observer* o) { observer = o ? o : &quiet; }

}  // namespace term

namespace xo {

namespace {
HANDLE const CONSOLE = &term::screen;  // the one handle there is
}

HANDLE GetStdHandle(DWORD which) {
    term::openConsole();
    return which == STD_OUTPUT_HANDLE ? CONSOLE : nullptr;
}

BOOL SetConsoleCursorPosition(HANDLE console, COORD position) {
    term::observer->caretSet(position.X, position.Y);
    return console == CONSOLE && term::screen.moveCaret(position.X, position.Y);
}

BOOL SetConsoleTextAttribute(HANDLE console, WORD attribute) {
    term::observer->attributeSet(attribute);
    if (console != CONSOLE) return false;
    term::screen.setAttr(attribute);  // the looks too, in the upper bits
    return true;
}

void leaveMouseAlone() { term::mouseAllowed = false; }

void rewriteErasedRows() { term::rewriteErased = true; }

void reserveRows(int rows) { term::screen.fit(term::Screen::MIN_WIDTH, rows); }

bool consoleHasColors() {
    static const bool colours = term::terminalHasColors();
    return colours;
}

bool screenReaderRunning() { return false; }

void clearScreen() {
    term::observer->cleared();
    term::screen.clear();
}

}  // namespace xo
