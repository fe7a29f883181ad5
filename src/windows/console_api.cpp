// The Windows console, prepared once before the game draws anything.
#include "console_api.h"

#include <cstdlib>
#include <iostream>

#include "console_state.h"
#include "console_stream.h"

namespace {

// Before main(), the console as found is noted; nothing is changed until the game
// first clears the screen, so that --help and --version leave the console as it is.
// From then on the game's text goes to the console through our own stream, which
// erases rows itself (no console mode needed); when standard output is no console,
// its bytes pass through as they are. The console is put back as it was found when
// the program ends: at exit here, or on the other ways out that console_state sees to.
// (<iostream> above constructs std::cout before this object: same file, earlier.)
struct ConsoleSetup {
    ConsoleSetup() { console_state::note(); }
    ~ConsoleSetup() { console_state::restore(); }
};
const ConsoleSetup setup;

void openConsole() {
    console_state::open();
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) std::cout.rdbuf(new ConsoleStream(out));  // kept to the end
    // The runtime's own buffer is flushed after each write, as each must reach
    // the console before the game's next caret move or colour change.
    std::cout << std::unitbuf;
}

}  // namespace

// Defined here rather than inline: the game calls it, so the linker takes this file
// (and the set-up above) out of the static library into every program that draws.
// It is the first thing the game draws, so the console is taken over here.
void clearScreen() {
    openConsole();
    std::system("cls");
}
