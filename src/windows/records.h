// The player's events from the console's input records.
#pragma once

#include <windows.h>

#include <vector>

#include "term/event.h"

namespace term {

// What one input record gives the game: nothing for a key released, a modifier,
// a character outside ASCII (AltGr letters, dead keys), a Ctrl or Alt chord that
// is not a plain key's character (Ctrl+M is Enter; Enter with Alt is nothing) or
// an extended key other than an arrow (Home, function keys...); an arrow, the grey ones and the keypad's,
// with the modifiers held; else the character, once per repeat. A mouse record
// is a click when isClick says so, or a release when the left button comes up,
// at its cell; `held` is as isClick keeps it.
std::vector<Event> eventsOf(const INPUT_RECORD& record, DWORD& held);

// Whether a mouse record is a click for the game: the left button newly pressed
// (or pressed again, in a double click), with no Shift, Ctrl or Alt, and no move
// or wheel. `held` is the buttons held before the record, and is brought up to date.
bool isClick(const MOUSE_EVENT_RECORD& mouse, DWORD& held);

}  // namespace term
