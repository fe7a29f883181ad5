// What the game's screens look like in a Windows console, cell by cell: the
// same screens the POSIX end-to-end tests expect (tests/e2e/game_screen.h), here
// in the console's own attributes (bit 0 blue, bit 1 green, bit 2 red, bit 3
// intensity; the background in the upper four bits).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_console.h"

namespace xo_win {

constexpr WORD kYellow = 0x0E;       // title and rules, tie
constexpr WORD kBrown = 0x06;        // play/leave line, prompt, farewell
constexpr WORD kKeyNames = 0xF6;     // brown on bright white: key names, round label
constexpr WORD kBrightWhite = 0x0F;  // grid, empty cells
constexpr WORD kCursorCell = 0x0B;   // bright cyan: the cursor's cell
constexpr WORD kMine = 0x09;         // bright blue: the person's placed marks
constexpr WORD kTheirs = 0x0A;       // bright green: the computer's placed marks
constexpr WORD kMineUnderCursor = 0x72;
constexpr WORD kTheirsUnderCursor = 0x79;
constexpr WORD kWon = 0x02;
constexpr WORD kLost = 0x0C;
constexpr WORD kTie = kYellow;
constexpr WORD kScoreLabel = 0x6F;  // bright white on brown

// One run of text at a position, in one attribute.
struct Segment {
    int row;
    int col;
    std::string text;
    WORD attribute;
};
using Layout = std::vector<Segment>;

Layout titleLayout();
// "Bye, bye ! <3" ending at column 43 of `row`.
Segment farewell(int row);

// The screen shows exactly `layout`, and every other cell is a space on black:
// each character with its attribute (for a space, its background), and the caret.
::testing::AssertionResult shows(const Screen& s, const Layout& layout, Pos caret);
// Waits, bounded, for the screen to show it.
::testing::AssertionResult showsSoon(const GameConsole& game, const Layout& layout, Pos caret);

// ---- the game screen -------------------------------------------------------

enum class Look { Blank, Tentative, Mine, Theirs };

struct CellRef {
    int col;
    int row;
    bool operator==(const CellRef& o) const { return col == o.col && row == o.row; }
};

// What the board should show, kept by the test as it plays.
struct BoardView {
    int round = 1;
    char me = 'X';          // the person's symbol: 'X' or the digit '0'
    Look cells[3][3] = {};  // [column][row]
    CellRef cursor{0, 0};

    char theirs() const { return me == 'X' ? 'O' : 'X'; }
    Look& at(CellRef c) { return cells[c.col][c.row]; }
    Look at(CellRef c) const { return cells[c.col][c.row]; }
    bool hasLine(Look who) const;
    bool full() const;
    // The round label, the grid and the nine cells.
    Layout layout() const;
    // A new round: the person's symbol for it, the computer's opening mark in
    // even rounds, and the tentative mark where the person starts.
    static BoardView start(int round, const CellRef* opening);
};

// The caret where a round waits for its first key, and after any other key.
Pos roundStartCaret(const BoardView& view);
constexpr Pos kAfterGrid{8, 13};

// Presses the move keys to bring the cursor to `to`, one at a time, each
// awaited on the screen (the board, and `rest` beside it), keeping the view in step.
void moveTo(GameConsole& game, BoardView& view, CellRef to, const Layout& rest = {});

}  // namespace xo_win
