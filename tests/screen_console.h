// A console of the tests' own, for the game's code without a terminal: the
// game's console calls and text land in a buffer of cells the tests read back,
// and its keys come from a script.
#pragma once

#include <functional>
#include <vector>

#include "term/event.h"
#include "term/screen.h"

namespace screen_console {

// What the game has drawn so far.
const term::Screen& screen();

// What the console tells the game: colours shown, a screen reader running.
extern bool colours;
extern bool screenReader;

// Thrown out of the game's wait for a key once the script has run out.
struct ScriptEnded {};

// The events the game reads from now on, in order; `atEachWait` runs each time
// the game waits for one, before it is handed over.
void script(std::vector<term::Event> events, std::function<void()> atEachWait = {});

}  // namespace screen_console
