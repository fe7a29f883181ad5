#include "announce.h"

namespace xo {

namespace {

// Who plays a mark, as the subject of a sentence and as an owner.
const char* whoPlays(char mark) { return mark == myPlayer ? "You" : "The computer"; }
const char* whose(char mark) { return mark == myPlayer ? "yours" : "the computer's"; }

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

}  // namespace

std::string titleSaid() { return "X and 0. Space plays, q or Esc leaves."; }

std::string cursorSaid() {
    std::string said;
    addCursor(said);
    return said;
}

std::string takenSaid() {
    std::string said;
    addCell(said, {tabelX, tabelY}, "Row ");
    return said += " is taken.";
}

std::string placedSaid(Spot mine, std::optional<Spot> reply) {
    std::string said;
    addPut(said, mine);
    if (reply) addPut(said, *reply);
    return said;
}

std::string roundSaid() {
    std::string said = "Round ";
    said += std::to_string(round);
    said += ". You play ";
    said += myPlayer;
    said += '.';
    // At a round's start, the one mark placed for good is the computer's opening.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (joc[i][j].definitiv) addPut(said, {i, j});
    addCursor(said);
    return said;
}

std::string outcomeSaid(Outcome outcome, int you, int computer) {
    std::string said = outcome == Outcome::FirstWins    ? "You won!"
                       : outcome == Outcome::SecondWins ? "You lost."
                                                        : "It's a tie.";
    said += " Score: you ";
    said += std::to_string(you);
    said += ", computer ";
    said += std::to_string(computer);
    return said += ". Space plays on, q or Esc leaves.";
}

}  // namespace xo
