// Checking the game's screens (tests/screens) in a Windows console: their
// attributes are the console's own (bit 0 blue, bit 1 green, bit 2 red, bit 3
// intensity; the background in the upper four bits), compared as they are.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_console.h"
#include "layouts.h"

namespace xo_win {

using namespace xo_screens;

// The screen shows exactly `layout`, and every other cell is a space on black:
// each character with its attribute (for a space, its background), and the caret.
::testing::AssertionResult shows(const Screen& s, const Layout& layout, Pos caret);
// Waits, bounded, for the screen to show it.
::testing::AssertionResult showsSoon(const GameConsole& game, const Layout& layout, Pos caret);

// ---- the game screen -------------------------------------------------------

// The caret where a round waits for its first key, and after any other key.
Pos roundStartCaret(const BoardView& view);
constexpr Pos kAfterGrid{8, 13};

// Presses the move keys to bring the cursor to `to`, one at a time, each
// awaited on the screen (the board, and `rest` beside it), keeping the view in step.
void moveTo(GameConsole& game, BoardView& view, CellRef to, const Layout& rest = {});

}  // namespace xo_win
