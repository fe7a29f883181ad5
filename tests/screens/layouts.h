// What the game's screens look like, cell by cell, whatever the platform: the
// text of each run and its colours in the game's own console attributes (bit 0
// blue, bit 1 green, bit 2 red, bit 3 intensity; the background in the upper
// four bits). Each end-to-end driver reads the screen its own way: the POSIX
// one turns an attribute into the ANSI colours a terminal gets, the Windows one
// compares attributes as the console keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xo_screens {

using Attribute = std::uint16_t;

constexpr Attribute kYellow = 0x0E;             // title and rules, tie
constexpr Attribute kBrown = 0x06;              // play/leave line, prompt, farewell
constexpr Attribute kKeyNames = 0xF6;           // brown on bright white: key names, round label
constexpr Attribute kBrightWhite = 0x0F;        // grid, empty cells
constexpr Attribute kCursorCell = 0x0B;         // bright cyan: the cursor's cell
constexpr Attribute kMine = 0x09;               // bright blue: the person's placed marks
constexpr Attribute kTheirs = 0x0A;             // bright green: the computer's placed marks
constexpr Attribute kMineUnderCursor = 0x72;    // green on light grey
constexpr Attribute kTheirsUnderCursor = 0x79;  // bright blue on light grey
constexpr Attribute kWon = 0x02;                // green
constexpr Attribute kLost = 0x0C;               // bright red
constexpr Attribute kTie = kYellow;
constexpr Attribute kScoreLabel = 0x6F;  // bright white on brown

// One run of text at a position, in one attribute.
struct Segment {
    int row;
    int col;
    std::string text;
    Attribute attribute;
};
using Layout = std::vector<Segment>;

// Both screens in one: `a`'s segments, then `b`'s.
Layout operator+(Layout a, const Layout& b);

// Who plays against the person: the computer, or (--players 2) player 2 at the
// same keys, the person being player 1.
enum class Against { Computer, Player2 };

// With player 2, one more line says that two play.
Layout titleLayout(Against against = Against::Computer);
// "Bye, bye ! <3" ending at column 43 of `row`.
Segment farewell(int row);

// ---- the game screen -------------------------------------------------------

enum class Look { Blank, Tentative, Mine, Theirs };

struct CellRef {
    int col;
    int row;
    bool operator==(const CellRef& o) const { return col == o.col && row == o.row; }
};
// Where a cell's mark is drawn.
constexpr int markRow(CellRef c) { return 3 + 2 * c.row; }
constexpr int markColumn(CellRef c) { return 2 + 4 * c.col; }

// What the board should show, kept by the test as it plays.
struct BoardView {
    int round = 1;
    char me = 'X';          // the person's symbol: 'X' or the digit '0'
    Look cells[3][3] = {};  // [column][row]
    CellRef cursor{0, 0};
    // Whose the tentative mark is: the person's, or player 2's (the computer's
    // symbol, in the colour of its marks).
    bool theirTurn = false;

    char theirs() const { return me == 'X' ? 'O' : 'X'; }
    Look& at(CellRef c) { return cells[c.col][c.row]; }
    Look at(CellRef c) const { return cells[c.col][c.row]; }
    bool full() const;
    // The round label, the grid and the nine cells.
    Layout layout() const;
    // The move key that brings the cursor one cell nearer `to`, columns first,
    // with the view moved on as the game will move (the tentative mark goes
    // with the cursor over free cells); null once the cursor is there.
    const char* stepTowards(CellRef to);
    // The reference for one move key (w a s d): the cursor walks one cell,
    // never off the board, and the tentative mark goes with it over free cells.
    void move(char key);
    // A new round: the person's symbol for it, the computer's opening mark in
    // even rounds, and the tentative mark where the person starts.
    static BoardView start(int round, const CellRef* opening);
    // A new round between two players: the one who plays X begins, player 1 in
    // odd rounds and player 2 in even ones, the tentative mark top-left.
    static BoardView startOfTwo(int round);
};

// ---- the end of a round ----------------------------------------------------

// Win and Loss are the person's, player 1's: with two players a loss is
// player 2's win.
enum class Outcome { Win, Loss, Tie };

// The score on row 12, in the colour of the last result; it stays there
// through the rounds after it.
Layout scoreLine(Outcome last, int you, int calculator, Against against = Against::Computer);
// The result message on row 10, the score line and the prompt on row 14.
Layout resultBlock(Outcome o, int you, int calculator, Against against = Against::Computer);

// ---- for a screen reader (--screen-reader) -----------------------------------

// The rows below everything else that say each change in words, 44 columns wide.
constexpr int kSaidRow = 19;
constexpr int kSaidRows = 4;
constexpr int kSaidWidth = 44;
// Those rows showing `lines`, from the first, in bright white.
Layout said(const std::vector<std::string>& lines);

}  // namespace xo_screens
