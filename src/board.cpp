/*
 * Keeps the game's shared round state as globals and judges boards by line tests. A round starts
 * with clearJoc, then any opening mark, then placeTentativeMark, which looks at the top-left cell
 * to see whether it was taken. The rule functions also accept copied boards, so the computer's
 * search can use them without touching joc.
 */
#include "board.h"

namespace xo {

Board joc;
int pozX = parkColumn(0);
int pozY = parkRow(0);
int tabelX = 0;
int tabelY = 0;
char myPlayer = 'X';
int round = 1;
bool joc_terminat = false;
int players = 1;
bool secondsTurn = false;

char computerSymbol() { return myPlayer == 'X' ? 'O' : 'X'; }

char moverMark() { return secondsTurn ? computerSymbol() : myPlayer; }

void clearJoc() {
    pozX = parkColumn(0);
    pozY = parkRow(0);
    tabelX = 0;
    tabelY = 0;
    for (auto& column : joc)
        for (Cell& cell : column) cell = Cell{' ', false};
}

void placeTentativeMark(char mark) {
    if (joc[0][0].symbol == ' ') {
        // Only the symbol changes; definitiv stays false, so move searches still treat the cell as
        // free.
        joc[0][0].symbol = mark;
    } else {
        joc[0][1].symbol = mark;
        tabelY = 1;
        pozY = parkRow(tabelY);
    }
}

bool testeazaCastig(char c) { return testeazaCastig(joc, c); }

bool testeazaCastig(const Board& board, char c) {
    // Cells as {column, row}, in the order the lines are tried.
    static constexpr int lines[8][3][2] = {
        {{0, 0}, {0, 1}, {0, 2}}, {{1, 0}, {1, 1}, {1, 2}}, {{2, 0}, {2, 1}, {2, 2}},
        {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}, {{0, 2}, {1, 2}, {2, 2}},
        {{0, 0}, {1, 1}, {2, 2}}, {{2, 0}, {1, 1}, {0, 2}},
    };
    for (const auto& line : lines) {
        bool full = true;
        for (const auto& cell : line) full = full && board[cell[0]][cell[1]].symbol == c;
        if (full) return true;
    }
    return false;
}

// Placements by '0' leave 2, 4, 6 or 8 marks, all answered; those by 'X' leave 1 to 9, and 9 gets
// none.
int moveLimitFor(char person) { return person == '0' ? 9 : 8; }

Outcome outcome(const Board& board, int moves, char first, char second) {
    if (moves <= 4) return Outcome::Undecided;  // neither side can have three marks yet
    if (testeazaCastig(board, first)) return Outcome::FirstWins;
    if (testeazaCastig(board, second)) return Outcome::SecondWins;
    if (moves == 9) return Outcome::Tie;
    return Outcome::Undecided;
}

}  // namespace xo
