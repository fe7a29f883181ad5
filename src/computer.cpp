#include "computer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

// `board` with a mark of `c` placed for good on cell (i, j).
Board with(const Board& board, int i, int j, char c) {
    Board tried = board;
    tried[i][j] = Cell{c, true};
    return tried;
}

// The first free cell in board order where a mark of `c` makes a line it has not got yet.
bool lineCell(char c, int& column, int& row) {
    if (testeazaCastig(c)) return false;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (!joc[i][j].definitiv && testeazaCastig(with(joc, i, j, c), c)) {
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

// The search plays the round out on copies of the board, as the game loop plays
// it: the computer answers the person's placements while the marks are below the
// limit, and the outcome is tested after each answer and after a placement left
// unanswered. A round is worth more to the computer the sooner it wins it, and
// the later it loses it: a win in one is worth the most, and a loss it cannot
// avoid is put off, which leaves the person the most chances to go wrong.
namespace {

constexpr int kBeyond = 10;  // more than any round is worth

struct Sides {
    char computer;
    char person;
    int limit;  // the round's move limit
};

// What a decided round is worth to the computer, `moves` marks into it.
int worth(Outcome decided, int moves) {
    switch (decided) {
    case Outcome::FirstWins:  // the person's line
        return moves - kBeyond;
    case Outcome::SecondWins:
        return kBeyond - moves;
    case Outcome::Tie:
    case Outcome::Undecided:
        break;
    }
    return 0;
}

// What the round is worth to the computer once `last` has placed a mark,
// leaving `moves` marks on `board`; only values within (alpha, beta) are told
// apart, the others are known to be no better than alpha or no worse than beta.
int valueAfter(const Board& board, int moves, char last, const Sides& sides, int alpha, int beta) {
    const bool answered = last == sides.person && moves < sides.limit;
    if (!answered) {
        const Outcome decided = outcome(board, moves, sides.person, sides.computer);
        if (decided != Outcome::Undecided) return worth(decided, moves);
    }
    const char next = answered ? sides.computer : sides.person;
    int best = next == sides.computer ? -kBeyond : kBeyond;
    for (int i = 0; i < 3 && alpha < beta; i++)
        for (int j = 0; j < 3 && alpha < beta; j++) {
            if (board[i][j].definitiv) continue;
            const int value = valueAfter(with(board, i, j, next), moves + 1, next, sides, alpha, beta);
            if (next == sides.computer) {
                best = std::max(best, value);
                alpha = std::max(alpha, value);
            } else {
                best = std::min(best, value);
                beta = std::min(beta, value);
            }
        }
    return best;
}

}  // namespace

int bestCells(const Board& board, char computer, char person, int cells[9]) {
    const Sides sides{computer, person, moveLimitFor(person)};
    int marks = 0;
    for (const auto& column : board)
        for (const Cell& cell : column) marks += cell.definitiv;
    int best = -kBeyond, count = 0;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            if (board[i][j].definitiv) continue;
            const int value =
                valueAfter(with(board, i, j, computer), marks + 1, computer, sides, -kBeyond, kBeyond);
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
    const int count = bestCells(joc, computerSymbol(), myPlayer, cells);
    if (count == 0) return;  // a full board has no move to make
    const int chosen = cells[std::rand() % count];
    joc[chosen / 3][chosen % 3] = Cell{computerSymbol(), true};
}

}  // namespace xo
