// How well the computer plays: the level chosen on the command line, and the
// move it makes at that level, on the board by the round's rules.
#pragma once

#include "board.h"

namespace xo {

enum class Difficulty {
    Easy,    // a free cell at random: genereaza0, the computer as it always was
    Medium,  // its own line when it can, else a block of the person's, else as Easy
    Hard,    // never loses: a move that keeps the best outcome, at random among those
};

extern Difficulty difficulty;  // Easy unless the command line says otherwise

// The level a name on the command line stands for; false for no level.
bool difficultyNamed(const char* name, Difficulty& level);
// The names, in the order a message lists them.
extern const char* const difficultyChoices;  // "easy, medium, hard"

// The computer's mark, on a free cell of joc chosen at the level in force, with
// one value of rand(). Needs a free cell.
void computerMove();
void genereaza0();
void mediumMove();
void hardMove();

// The free cells of `board`, as 3 * column + row in board order, where a mark of
// `computer` keeps the best outcome it can force against `person`, the round
// played out by the game's rules: the soonest win, else a tie, else the latest
// loss. Returns how many. Every mark on `board` is placed for good, and the
// computer's move is to be made now.
int bestCells(const Board& board, char computer, char person, int cells[9]);

}  // namespace xo
