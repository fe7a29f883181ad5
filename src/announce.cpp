#include "announce.h"

namespace xo {

namespace {

// Who plays a mark, as the subject of a sentence and as an owner: the person
// and the computer, or the two players, player 1 with the person's marks.
const char* whoPlays(char mark) {
    if (players == 2) return mark == myPlayer ? "Player 1" : "Player 2";
    return mark == myPlayer ? "You" : "The computer";
}
const char* whose(char mark) {
    if (players == 2) return mark == myPlayer ? "player 1's" : "player 2's";
    return mark == myPlayer ? "yours" : "the computer's";
}

// Each sentence is added to what is said so far, a space between them.
std::string& next(std::string& said) {
    if (!said.empty()) said += ' ';
    return said;
}

// "row 2, column 3", or "Row 2, column 3" beginning a sentence.
void addCell(std::string& said, Spot cell, const char* row = "row ") {
    said += row;
    said += static_cast<char>('1' + cell.j);
    said += ", column ";
    said += static_cast<char>('1' + cell.i);
}

// "You put X at row 2, column 2."
void addPut(std::string& said, Spot cell) {
    const char mark = joc[cell.i][cell.j].symbol;
    next(said) += whoPlays(mark);
    said += " put ";
    said += mark;
    said += " at ";
    addCell(said, cell);
    said += '.';
}

void addCursor(std::string& said) {
    const Cell& cell = joc[tabelX][tabelY];
    addCell(next(said), {tabelX, tabelY}, "Row ");
    // A cell not placed for good shows the person's tentative mark: free.
    if (!cell.definitiv) {
        said += ": empty.";
        return;
    }
    said += ": ";
    said += cell.symbol;
    said += ", ";
    said += whose(cell.symbol);
    said += '.';
}

// With two players, whose turn it is next; against the computer it is always yours.
std::string& turn(std::string& said) {
    if (players == 2) next(said) += secondsTurn ? "Player 2's turn." : "Player 1's turn.";
    return said;
}

}  // namespace

std::string titleSaid() {
    return players == 2 ? "X and 0, two players. Space plays, q or Esc leaves."
                        : "X and 0. Space plays, q or Esc leaves.";
}

std::string cursorSaid() {
    std::string said;
    addCursor(said);
    return turn(said);
}

std::string takenSaid() {
    std::string said;
    addCell(said, {tabelX, tabelY}, "Row ");
    said += " is taken.";
    return turn(said);
}

std::string placedSaid(Spot mine, std::optional<Spot> reply) {
    std::string said;
    addPut(said, mine);
    if (reply) addPut(said, *reply);
    return turn(said);
}

std::string roundSaid() {
    std::string said = "Round ";
    said += std::to_string(round);
    if (players == 2) {
        said += ". Player 1 plays ";
        said += myPlayer;
        said += ", player 2 plays ";
        said += computerSymbol();
    } else {
        said += ". You play ";
        said += myPlayer;
    }
    said += '.';
    // At a round's start, the one mark placed for good is the computer's opening.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (joc[i][j].definitiv) addPut(said, {i, j});
    addCursor(said);
    return turn(said);
}

std::string outcomeSaid(Outcome outcome, int you, int computer, Spot mine, std::optional<Spot> reply) {
    std::string said;
    addPut(said, mine);
    if (reply) addPut(said, *reply);
    const bool two = players == 2;
    next(said) += outcome == Outcome::FirstWins    ? (two ? "Player 1 won!" : "You won!")
                  : outcome == Outcome::SecondWins ? (two ? "Player 2 won!" : "You lost.")
                                                   : "It's a tie.";
    said += two ? " Score: player 1 " : " Score: you ";
    said += std::to_string(you);
    said += two ? ", player 2 " : ", computer ";
    said += std::to_string(computer);
    return said += ". Space plays on, q or Esc leaves.";
}

}  // namespace xo
