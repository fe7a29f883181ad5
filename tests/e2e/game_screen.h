// How to start the game for a test, and how its screens (tests/screens) are
// checked on a terminal. Colours are ANSI indexes as the terminal receives
// them: the game's console attributes (bit 0 blue, bit 1 green, bit 2 red, bit
// 3 intensity) arrive with red and blue swapped, so the game's 14 (yellow) is
// ANSI 11 and its 6 (brown) is ANSI 3.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "layouts.h"
#include "pty_session.h"

namespace xo_e2e {

using namespace xo_screens;

struct Colours {
    int fg;
    int bg;
};

constexpr int kBlack = 0;

// The ANSI index of a console colour (one nibble of an attribute).
constexpr int ansiIndex(int colour) { return (colour & 0b1010) | (colour & 1) << 2 | (colour & 4) >> 2; }
// The ANSI colours an attribute shows in on a terminal.
constexpr Colours ansi(Attribute a) { return {ansiIndex(a & 0xF), ansiIndex(a >> 4)}; }
static_assert(ansi(0x0E).fg == 11 && ansi(0x0E).bg == kBlack && ansi(0x6F).bg == 3 && ansi(0x79).fg == 12,
              "red and blue swap places, in both halves");

// The instant the clock stands still at in tests: 2026-01-01 00:00:00 UTC.
constexpr long kNewYear2026 = 1767225600;

// What differs between the games the tests run: by default the build's
// x-and-0, with the library that freezes its clock preloaded, followed through
// its process.
struct Game {
    std::vector<std::string> command;  // the program and its first arguments
    std::string preload;               // a library preloaded into it; empty for none
    e2e::Sync sync = e2e::Sync::Process;
    // The terminal may show black as its own background colour: a program that
    // sends black only to leave another background (wine's console) draws it so.
    bool blackMayBeDefault = false;
};
Game buildsGame();
// The game every test of this program runs from now on (before the first test).
void useGame(Game game);

// Options to run the game in an 80x24 terminal with its clock frozen at
// `frozenAt` (seconds since the epoch), so the generator's seed is known.
// XO_E2E_PRELOAD adds libraries to preload into the game, besides the clock's.
e2e::Options gameOptions(long frozenAt = kNewYear2026);
// The same, with these arguments after the game's name.
e2e::Options withArguments(const std::vector<std::string>& arguments, long frozenAt = kNewYear2026);
// "x-and-0 'a' 'b'", for messages.
std::string describe(const std::vector<std::string>& arguments);

// Waits for the title screen, and for the game to wait on it.
void waitForTitle(e2e::PtySession& s);
// Space on the title: waits for the first round's screen.
void startPlaying(e2e::PtySession& s);

// The screen shows exactly `layout`: every character of every segment, the
// colours of each visible character and the background of each space, every
// other cell of the terminal a space on black, and the caret at `caret` when
// one is given. With Sync::Screen it first waits, bounded, for the screen to
// get there.
::testing::AssertionResult shows(e2e::PtySession& s, const Layout& layout,
                                 std::optional<e2e::Pos> caret = std::nullopt);
// The same at once, without waiting.
::testing::AssertionResult showsNow(const e2e::PtySession& s, const Layout& layout,
                                    std::optional<e2e::Pos> caret = std::nullopt);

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

// ---- the ways out -------------------------------------------------------------

// Where the caret goes on a way out other than the farewell from the title or
// a round: column 0 of the row below the drawing.
constexpr e2e::Pos kBelowDrawing{9, 0};
// The terminal as found: the modes of the start, the colours reset, the caret at `caret`.
::testing::AssertionResult leftAsFound(e2e::PtySession& s, e2e::Pos caret);
::testing::AssertionResult endedBy(const e2e::ExitStatus& st, int sig);

// ---- the game screen -------------------------------------------------------

// Presses the move keys one at a time to bring the cursor to `to`, keeping
// the view in step (the tentative mark goes with the cursor over free cells).
void moveTo(e2e::PtySession& s, BoardView& view, CellRef to);
// The caret of the screen where a round waits for its first key.
e2e::Pos roundStartCaret(const BoardView& view);
// Where the caret waits once a round has had a key: after the grid.
constexpr e2e::Pos kAfterGrid{8, 13};

// ---- for a screen reader (--screen-reader) -----------------------------------

// gameOptions() with --screen-reader.
e2e::Options readerOptions(long frozenAt = kNewYear2026);
// The announcement's rows as shown, trailing blanks cut, down to the last with text.
std::vector<std::string> saidRows(const e2e::PtySession& s);
// What they say, as one line.
std::string saidNow(const e2e::PtySession& s);
// Where the caret waits on a cell.
constexpr e2e::Pos onMark(CellRef c) { return {markRow(c), markColumn(c)}; }
constexpr e2e::Pos kOnPlay{2, 2};       // the P of PLAY
constexpr e2e::Pos kOnContinue{14, 0};  // the C of Continue

}  // namespace xo_e2e
