// What the game says for a screen reader, in words, from the board: every
// sentence of the announcements is made here. Cells are named by row and
// column, counted from 1 at the top left, marks by their own characters.
#pragma once

#include <optional>
#include <string>

#include "board.h"

namespace xo {

// A cell of the board: column i, row j, both from 0 at the top left.
struct Spot {
    int i;
    int j;
};

// The title's keys.
std::string titleSaid();
// The cursor's cell and what it holds: "Row 2, column 3: empty."
std::string cursorSaid();
// Enter on the cursor's cell, already taken: "Row 1, column 1 is taken."
std::string takenSaid();
// A placement and the computer's answer to it, if one was made (and shown):
// "You put X at row 2, column 2. The computer put O at row 1, column 2."
// With two players, whose turn it is next is said after every change but the
// end of a round: "Player 1 put X at row 2, column 2. Player 2's turn."
std::string placedSaid(Spot mine, std::optional<Spot> reply);
// A new round: its number, the marks each side plays, the computer's opening
// mark if it has one, and the cursor's cell.
std::string roundSaid();
// A decided round: the placement that decided it and the answer, if shown;
// who won, the whole score, and the keys of the prompt.
std::string outcomeSaid(Outcome outcome, int you, int computer, Spot mine, std::optional<Spot> reply);

}  // namespace xo
