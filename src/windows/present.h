// The Windows console layer's own parts, as they call each other.
#pragma once

namespace term {

// Brings the console up to date with the buffer: done before each key is awaited.
void presentConsole();
// Brings the console's window back over the game, if it was scrolled away.
void keepConsoleInView();

}  // namespace term
