// The board, the round's rules, and everything else that outlives one routine.
// It depends on nothing else of the game: the computer, the drawing and the game
// loop all build on it.
#pragma once

namespace xo {

struct Cell {
    char symbol;     // ' ' when empty, else 'X', 'O' or '0'
    bool definitiv;  // placed for good (a tentative mark is not)
};

// Nine cells as three columns, indexed [column][row]: the game's own (joc), or
// a copy on which marks are tried without touching it.
struct Board {
    using Column = Cell[3];
    Column cells[3];

    Column& operator[](int i) { return cells[i]; }
    const Column& operator[](int i) const { return cells[i]; }
    Column* begin() { return cells; }
    Column* end() { return cells + 3; }
    const Column* begin() const { return cells; }
    const Column* end() const { return cells + 3; }
};

extern Board joc;          // the board
extern int pozX;           // screen column of the cursor's cell: 2, 6 or 10
extern int pozY;           // 1, 3 or 5; the cell's screen row is pozY + 2
extern int tabelX;         // column index of the cursor's cell
extern int tabelY;         // row index of the cursor's cell
extern char myPlayer;      // the person's (player 1's) symbol: 'X' or the digit '0'
extern int round;          // the number in the round label
extern bool joc_terminat;  // the round is decided and waits for Space or Esc
// Who plays the other side: the computer (1), or a second person at the same
// keys (2), player 2, with the computer's marks and in its turns.
extern int players;
extern bool secondsTurn;  // with two players: player 2 places next

// pozX and pozY for the cursor on cell (i, j), as they always go together.
constexpr int parkColumn(int i) { return 2 + 4 * i; }
constexpr int parkRow(int j) { return 1 + 2 * j; }

// The computer plays the letter O against X, and X against the digit 0; so
// does player 2, where two people play.
char computerSymbol();
// The mark the next placement puts down, which the tentative mark shows.
char moverMark();

// A new round's board: every cell blank and the cursor top-left, before the
// computer's opening mark, if it begins.
void clearJoc();
// The tentative mark of whoever places first in a round, `mark`: top-left, or
// just below with the cursor if the computer's opening mark took that cell.
void placeTentativeMark(char mark);

// Whether `c` holds a line: on the board, tentative mark included, or on `board`.
bool testeazaCastig(char c);
bool testeazaCastig(const Board& board, char c);

// ---- the round's rules, which the game loop and the computer's search follow --

// A placement is answered at once while the marks on the board, the placement
// counted, are below this: 8 in a round the person begins as X, whose fifth
// placement fills the board; 9 in one the computer begins, whose last answer does.
int moveLimitFor(char person);

enum class Outcome {
    Undecided,   // the round goes on
    FirstWins,   // a line of the side tested first
    SecondWins,  // a line of the other side, and none of the first's
    Tie,         // a full board without a line
};

// What `board` decides once a placement, and its answer if any, leave `moves`
// marks on it: nothing before the fifth mark; then a line of `first`, then one of
// `second`, then a full board. The person's mark goes first: a reply completing
// the computer's line does not save a round the person's placement has won.
Outcome outcome(const Board& board, int moves, char first, char second);

}  // namespace xo
