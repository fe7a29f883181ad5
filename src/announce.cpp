#include "announce.h"

namespace xo {

namespace {

// Who plays a mark, as the subject of a sentence and as an owner.
const char* whoPlays(char mark) { return mark == myPlayer ? "You" : "The computer"; }
const char* whose(char mark) { return mark == myPlayer ? "yours" : "the computer's"; }

// The same name, beginning a sentence.
std::string cellNameUp(Spot cell) {
    std::string name = cellName(cell);
    name[0] = 'R';
    return name;
}

std::string putSaid(Spot cell) {
    const char mark = joc[cell.i][cell.j].symbol;
    return std::string(whoPlays(mark)) + " put " + mark + " at " + cellName(cell) + ".";
}

Spot cursorSpot() { return {tabelX, tabelY}; }

}  // namespace

std::string cellName(Spot cell) {
    return "row " + std::to_string(cell.j + 1) + ", column " + std::to_string(cell.i + 1);
}

std::string titleSaid() { return "X and 0. Space plays, q or Esc leaves."; }

std::string cursorSaid() {
    const Cell& cell = joc[tabelX][tabelY];
    const std::string name = cellNameUp(cursorSpot());
    // A cell not placed for good shows the person's tentative mark: free.
    if (!cell.definitiv) return name + ": empty.";
    return name + ": " + cell.symbol + ", " + whose(cell.symbol) + ".";
}

std::string takenSaid() { return cellNameUp(cursorSpot()) + " is taken."; }

std::string placedSaid(Spot mine, std::optional<Spot> reply) {
    std::string said = putSaid(mine);
    if (reply) said += " " + putSaid(*reply);
    return said;
}

std::string roundSaid() {
    std::string said = "Round " + std::to_string(round) + ". You play " + myPlayer + ".";
    // At a round's start, the one mark placed for good is the computer's opening.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (joc[i][j].definitiv) said += " " + putSaid({i, j});
    return said + " " + cursorSaid();
}

std::string outcomeSaid(Outcome outcome, int you, int computer) {
    const char* result = outcome == Outcome::FirstWins    ? "You won!"
                         : outcome == Outcome::SecondWins ? "You lost."
                                                          : "It's a tie.";
    return std::string(result) + " Score: you " + std::to_string(you) + ", computer " +
           std::to_string(computer) + ". Space plays on, q or Esc leaves.";
}

}  // namespace xo
