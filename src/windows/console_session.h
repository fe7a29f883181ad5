// What tests may ask of the Windows console layer beyond the game's own calls.
#pragma once

#include "console_observer.h"
