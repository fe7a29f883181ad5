// The Windows console, prepared once before the game draws anything.
#include "console_api.h"

#include <cstdlib>
#include <iostream>

namespace {

// Done in a static initializer, before main(), so that the game code stays free of
// platform calls of its own:
// - the game erases a row with ESC [ 2 K, which a Windows console interprets only
//   with ENABLE_VIRTUAL_TERMINAL_PROCESSING, so it is added to the mode the output
//   handle had; a console that refuses it (before Windows 10, or no console at
//   all) leaves the game running as it is (wine 8.0 accepts it, yet prints the
//   bytes as text);
// - the game interleaves std::cout writes with SetConsoleCursorPosition and
//   SetConsoleTextAttribute, so every write must reach the console before the next
//   call: std::unitbuf flushes std::cout after each output operation.
// (<iostream> above constructs std::cout before this object: same file, earlier.)
struct ConsoleSetup {
    ConsoleSetup() {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD mode = 0;
        if (out != nullptr && out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode))
            SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
        std::cout << std::unitbuf;
    }
};
const ConsoleSetup setup;

}  // namespace

// Defined here rather than inline: the game calls it, so the linker takes this file
// (and the set-up above) out of the static library into every program that draws.
void clearScreen() { std::system("cls"); }
