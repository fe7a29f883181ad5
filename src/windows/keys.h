// The game's keys from the console's input records.
#pragma once

#include <windows.h>

#include <string>

namespace win_keys {

// What one input record gives the game, as the runtime's _getch would: nothing
// for a key released, a modifier, a character outside ASCII (AltGr letters, dead
// keys), a Ctrl or Alt chord that is not a plain key's character (Ctrl+M is
// Enter) or an arrow with Shift; an extended key (arrows, Home, function keys...)
// as 0 or 0xE0 and its code; else the character. A repeat count repeats it.
// Mouse records give no key: see isClick.
std::string gameBytes(const INPUT_RECORD& record);

// Whether a mouse record is a click for the game: the left button newly pressed
// (or pressed again, in a double click), with no Shift, Ctrl or Alt, and no move
// or wheel. `held` is the buttons held before the record, and is brought up to date.
bool isClick(const MOUSE_EVENT_RECORD& mouse, DWORD& held);

}  // namespace win_keys
