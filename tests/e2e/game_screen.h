// What the game's screens look like, cell by cell, and how to start the game
// for a test. Colours are ANSI indexes as the terminal receives them: the
// game's console attributes (bit 0 blue, bit 1 green, bit 2 red, bit 3
// intensity) arrive with red and blue swapped, so the game's 14 (yellow) is
// ANSI 11 and its 6 (brown) is ANSI 3.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_session.h"

namespace xo_e2e {

struct Colours {
    int fg;
    int bg;
};

constexpr int kBlack = 0;
constexpr Colours kYellow{11, kBlack};        // title and rules, tie
constexpr Colours kBrown{3, kBlack};          // play/leave line, prompt, farewell
constexpr Colours kKeyNames{3, 15};           // brown on bright white: key names, round label
constexpr Colours kBrightWhite{15, kBlack};   // grid, empty cells
constexpr Colours kCursorCell{14, kBlack};    // bright cyan: the cursor's cell
constexpr Colours kMine{12, kBlack};          // bright blue: the person's placed marks
constexpr Colours kTheirs{10, kBlack};        // bright green: the computer's placed marks
constexpr Colours kMineUnderCursor{2, 7};     // green on light grey
constexpr Colours kTheirsUnderCursor{12, 7};  // bright blue on light grey
constexpr Colours kWon{2, kBlack};            // green
constexpr Colours kLost{9, kBlack};           // bright red
constexpr Colours kTie = kYellow;
constexpr Colours kScoreLabel{15, 3};  // bright white on brown

// One run of text at a position, in one pair of colours.
struct Segment {
    int row;
    int col;
    std::string text;
    Colours colours;
};
using Layout = std::vector<Segment>;

// The instant the clock stands still at in tests: 2026-01-01 00:00:00 UTC.
constexpr long kNewYear2026 = 1767225600;

// Options to run the game in an 80x24 terminal with its clock frozen at
// `frozenAt` (seconds since the epoch), so the generator's seed is known.
// The program is the build's x-and-0, or the command line in the environment
// variable X_AND_0 (words split on spaces); X_AND_0_SYNC=screen makes the
// driver only look at the screen.
e2e::Options gameOptions(long frozenAt = kNewYear2026);

// Waits for the title screen, and for the game to wait on it.
void waitForTitle(e2e::PtySession& s);
// Space on the title: waits for the first round's screen.
void startPlaying(e2e::PtySession& s);

Layout titleLayout();
// "Bye, bye ! <3" ending at column 43 of `row`.
Segment farewell(int row);

// The screen shows exactly `layout`: every character of every segment, the
// colours of each visible character and the background of each space, and
// every other cell of the terminal a space on black. (With Sync::Screen it
// first waits, bounded, for the screen to get there.)
::testing::AssertionResult shows(e2e::PtySession& s, const Layout& layout);

// Everything on the screen, for "nothing changed" checks.
struct Snapshot {
    std::vector<e2e::Cell> cells;
    e2e::Pos cursor;
    int cols = 0;
};
Snapshot snapshot(const e2e::PtySession& s);
::testing::AssertionResult same(const Snapshot& before, const Snapshot& now);

// The tty while the game runs: non-canonical, no echo, VMIN 1, VTIME 0,
// ISIG on, ICRNL and IXON off, output processing as it was.
::testing::AssertionResult inGameModes(const termios& now, const termios& before);
::testing::AssertionResult sameModes(const termios& now, const termios& before);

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
    // The round label, the grid and the nine cells.
    Layout layout() const;
    // A new round: the person's symbol for it, the computer's opening mark in
    // even rounds, and the tentative mark where the person starts.
    static BoardView start(int round, const CellRef* opening);
};

// Presses the move keys one at a time to bring the cursor to `to`, keeping
// the view in step (the tentative mark goes with the cursor over free cells).
void moveTo(e2e::PtySession& s, BoardView& view, CellRef to);
// The caret of the screen where a round waits for its first key.
e2e::Pos roundStartCaret(const BoardView& view);
// Where the caret waits once a round has had a key: after the grid.
constexpr e2e::Pos kAfterGrid{8, 13};

}  // namespace xo_e2e
