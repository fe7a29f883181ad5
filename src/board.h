// The board and everything else that outlives one routine. It depends on
// nothing else of the game: the computer, the drawing and the game loop all
// build on it.
#pragma once

namespace xo {

struct Cell {
    char symbol;     // ' ' when empty, else 'X', 'O' or '0'
    bool definitiv;  // placed for good (a tentative mark is not)
};

extern Cell joc[3][3];     // the board, indexed [column][row]
extern int pozX;           // screen column of the cursor's cell: 2, 6 or 10
extern int pozY;           // 1, 3 or 5; the cell's screen row is pozY + 2
extern int tabelX;         // column index of the cursor's cell
extern int tabelY;         // row index of the cursor's cell
extern char myPlayer;      // the person's symbol: 'X' or the digit '0'
extern int round;          // the number in the round label
extern bool joc_terminat;  // the round is decided and waits for Space or Esc

// pozX and pozY for the cursor on cell (i, j), as they always go together.
constexpr int parkColumn(int i) { return 2 + 4 * i; }
constexpr int parkRow(int j) { return 1 + 2 * j; }

// The computer plays the letter O against X, and X against the digit 0.
char computerSymbol();

// A new round's board: every cell blank and the cursor top-left, before the
// computer's opening mark, if it begins.
void clearJoc();
// The person's tentative mark at the start of a round: top-left, or just below
// with the cursor if the computer's opening mark took that cell.
void placeTentativeMark();

bool testeazaCastig(char c);

}  // namespace xo
