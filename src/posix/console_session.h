// What tests and the benchmark may ask of the POSIX console beyond the game's own calls.
#pragma once

#include "console_observer.h"
#include "screen.h"

namespace console_session {

// Use the screen buffer without any terminal; call before the first console call.
void useOffscreen();
const term::Screen& buffer();

}  // namespace console_session
