// How well the computer plays: the level chosen on the command line, and the
// move it makes at that level.
#pragma once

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

// The free cells, as 3 * column + row in board order, whose move keeps the best
// outcome the computer can force from here, with the round played out by the game's
// own rules; returns how many. The computer's move is to be made now.
int bestCells(int cells[9]);

}  // namespace xo
