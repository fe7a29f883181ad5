#include "computer.h"

#include <cstdlib>
#include <cstring>

#include "board.h"

namespace xo {

Difficulty difficulty = Difficulty::Easy;

const char* const difficultyChoices = "easy, medium, hard";

bool difficultyNamed(const char* name, Difficulty& level) {
    static const struct {
        const char* name;
        Difficulty level;
    } levels[] = {{"easy", Difficulty::Easy}, {"medium", Difficulty::Medium}, {"hard", Difficulty::Hard}};
    for (const auto& known : levels)
        if (std::strcmp(name, known.name) == 0) {
            level = known.level;
            return true;
        }
    return false;
}

void computerMove() {
    switch (difficulty) {
    case Difficulty::Easy:
        genereaza0();
        break;
    case Difficulty::Medium:
        mediumMove();
        break;
    case Difficulty::Hard:
        hardMove();
        break;
    }
}

void genereaza0() {
    int count = 0;
    for (const auto& column : joc)
        for (const Cell& cell : column) count += cell.symbol == ' ';

    if (count == 0) return;  // a full board has no move to make
    int r = std::rand() % count;
    for (auto& column : joc)
        for (Cell& cell : column) {
            if (cell.definitiv) continue;
            if (r-- == 0) {
                cell = Cell{computerSymbol(), true};
                return;
            }
        }
}

namespace {

// Whether a mark of `c` on the free cell (i, j) would complete a line of `c`: tried on
// the board itself with the board's own test, and taken back.
bool completesLine(int i, int j, char c) {
    const Cell was = joc[i][j];
    joc[i][j] = Cell{c, true};
    const bool line = testeazaCastig(c);
    joc[i][j] = was;
    return line;
}

// The first free cell in board order where a mark of `c` makes a line it has not got yet.
bool lineCell(char c, int& column, int& row) {
    if (testeazaCastig(c)) return false;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (!joc[i][j].definitiv && completesLine(i, j, c)) {
                column = i;
                row = j;
                return true;
            }
    return false;
}

}  // namespace

void mediumMove() {
    int i, j;
    if (lineCell(computerSymbol(), i, j) || lineCell(myPlayer, i, j))
        joc[i][j] = Cell{computerSymbol(), true};
    else
        genereaza0();
}

// The search plays the round out on the board itself, every mark taken back after it
// is tried. It follows the game loop, by the round's rules: the person's placement,
// the computer's reply while the marks are below the limit, then the outcome tests,
// the person's line first. So a reply completing the computer's line does not save a
// round the person's placement has won, and the person's fifth mark in a round the
// person began gets no reply. The marks are counted on the board: at the computer's
// turn every mark there is placed for good, as the game loop's count has it.
namespace {

constexpr int kLoss = -1;
constexpr int kTie = 0;
constexpr int kWin = 1;

int placedMarks() {
    int marks = 0;
    for (const auto& column : joc)
        for (const Cell& cell : column) marks += cell.definitiv;
    return marks;
}

int personPlaces(int marks);

// The round as it stands after a placement and its reply (or after the computer's
// opening), with `marks` on the board: decided by the outcome tests, or played on.
int playedOn(int marks) {
    switch (outcome(joc, marks, myPlayer, computerSymbol())) {
    case Outcome::FirstWins:
        return kLoss;
    case Outcome::SecondWins:
        return kWin;
    case Outcome::Tie:
        return kTie;
    case Outcome::Undecided:
        break;
    }
    return personPlaces(marks);
}

// The computer's best mark, with `marks` on the board before it.
int computerReplies(int marks) {
    int best = kLoss;
    for (auto& column : joc)
        for (Cell& cell : column) {
            if (cell.definitiv) continue;
            const Cell was = cell;
            cell = Cell{computerSymbol(), true};
            const int value = playedOn(marks + 1);
            cell = was;
            if (value > best) best = value;
            if (best == kWin) return best;
        }
    return best;
}

// The person's placement that is worst for the computer.
int personPlaces(int marks) {
    int worst = kWin;
    for (auto& column : joc)
        for (Cell& cell : column) {
            if (cell.definitiv) continue;
            const Cell was = cell;
            cell = Cell{myPlayer, true};
            const int placed = marks + 1;
            const int value = placed < moveLimitFor(myPlayer) ? computerReplies(placed) : playedOn(placed);
            cell = was;
            if (value < worst) worst = value;
            if (worst == kLoss) return worst;
        }
    return worst;
}

}  // namespace

int bestCells(int cells[9]) {
    const int marks = placedMarks();
    int best = kLoss - 1, count = 0;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            Cell& cell = joc[i][j];
            if (cell.definitiv) continue;
            const Cell was = cell;
            cell = Cell{computerSymbol(), true};
            const int value = playedOn(marks + 1);
            cell = was;
            if (value > best) {
                best = value;
                count = 0;
            }
            if (value == best) cells[count++] = 3 * i + j;
        }
    return count;
}

void hardMove() {
    int cells[9];
    const int count = bestCells(cells);
    if (count == 0) return;  // a full board has no move to make
    const int chosen = cells[std::rand() % count];
    joc[chosen / 3][chosen % 3] = Cell{computerSymbol(), true};
}

}  // namespace xo
