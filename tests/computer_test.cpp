// The computer's levels, played on the game's own board with its own win test.
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "board.h"
#include "board_rows.h"
#include "computer.h"
#include "game.h"

using namespace xo;
using board_rows::setBoard;

namespace {

std::string boardText() {
    std::string text;
    for (int j = 0; j < 3; j++) {
        text += '|';
        for (int i = 0; i < 3; i++) text += joc[i][j].symbol;
        text += "|\n";
    }
    return text;
}

// The one cell, as 3 * column + row, that holds a placed mark now and did not before; -1 if none.
int newMark(const Board& before) {
    int found = -1;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (joc[i][j].definitiv && !before[i][j].definitiv) {
                if (found >= 0) return -1;
                found = 3 * i + j;
            }
    return found;
}

// A seed whose first rand() modulo `count` is `wanted`.
unsigned seedGiving(int count, int wanted) {
    static unsigned found[10][9] = {};  // 0 until looked for
    unsigned& seed = found[count][wanted];
    for (unsigned s = 1; seed == 0; s++) {
        std::srand(s);
        if (std::rand() % count == wanted) seed = s;
    }
    return seed;
}

// Every test starts and ends at the default level, as the rest of the program expects.
class Computer : public ::testing::Test {
protected:
    void SetUp() override { difficulty = Difficulty::Easy; }
    void TearDown() override {
        difficulty = Difficulty::Easy;
        myPlayer = 'X';
    }
};

// ---- easy ---------------------------------------------------------------------

// The original computer: rand() modulo the number of free cells numbers them in
// board order, down the left column first.
TEST_F(Computer, EasyTakesTheLastFreeCellWhateverRandSays) {
    const char* const rows[3] = {"XOX", "O O", "XOX"};
    for (unsigned seed = 1; seed <= 20; seed++) {
        setBoard(rows);
        std::srand(seed);
        computerMove();
        EXPECT_EQ(joc[1][1].symbol, 'O');
        EXPECT_TRUE(joc[1][1].definitiv);
    }
}

TEST_F(Computer, EasyWalksFreeCellsColumnByColumn) {
    // Free cells in board order: (0,1) (1,0) (1,2) (2,0) (2,2); row by row, the
    // third would be (0,1) instead of (1,2).
    const char* const rows[3] = {"X  ", " XO", "O  "};
    setBoard(rows);
    const Board before = joc;
    std::srand(seedGiving(5, 2));
    computerMove();
    EXPECT_EQ(newMark(before), 3 * 1 + 2);
    EXPECT_EQ(joc[1][2].symbol, 'O');
}

TEST_F(Computer, EasyDrawsExactlyOneValuePerMove) {
    std::srand(7);
    std::rand();
    const int second = std::rand();

    const char* const rows[3] = {"   ", "   ", "   "};
    setBoard(rows);
    std::srand(7);
    computerMove();
    EXPECT_EQ(std::rand(), second);
}

// ---- medium -------------------------------------------------------------------

struct MediumCase {
    const char* name;
    const char* rows[3];
    char me;
    int column, row;  // the cell it must take
};

void PrintTo(const MediumCase& c, std::ostream* out) { *out << c.name; }

class Medium : public Computer, public ::testing::WithParamInterface<MediumCase> {};

TEST_P(Medium, TakesItsLineElseBlocksYours) {
    const MediumCase& c = GetParam();
    difficulty = Difficulty::Medium;
    myPlayer = c.me;
    for (unsigned seed = 1; seed <= 20; seed++) {  // whatever rand() would say
        setBoard(c.rows);
        const Board before = joc;
        std::srand(seed);
        computerMove();
        ASSERT_EQ(newMark(before), 3 * c.column + c.row) << "seed " << seed << ", took:\n" << boardText();
        EXPECT_EQ(joc[c.column][c.row].symbol, computerSymbol());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Positions, Medium,
    ::testing::Values(
        // Its own middle row, though your top row waits at (2, 0).
        MediumCase{"WinBeforeBlock", {"XX ", "OO ", "X  "}, 'X', 2, 1},
        MediumCase{"WinBeforeBlockAsX", {"X0 ", "X0 ", "   "}, '0', 0, 2},
        MediumCase{"WinOnADiagonal", {"X0 ", "0X ", "   "}, '0', 2, 2},
        MediumCase{"BlockARow", {"XX ", " O ", "   "}, 'X', 2, 0},
        MediumCase{"BlockAColumn", {" X ", "O  ", " X "}, 'X', 1, 1},
        MediumCase{"BlockTheDiagonalFromTopRight", {"O X", " X ", "   "}, 'X', 0, 2},
        MediumCase{"BlockTheDigitZero", {"X  ", "00 ", "X  "}, '0', 2, 1},
        // Your top row is blocked already; the diagonal is the line still open.
        MediumCase{"BlocksTheOpenLine", {"XOX", " X ", "O  "}, 'X', 2, 2}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

// With nothing to win or block, the free cell that rand() modulo their number
// picks in board order, as easy would: each of them, over the values.
TEST_F(Computer, MediumWithoutLineOrBlockTakesAnyFreeCellAtRandom) {
    difficulty = Difficulty::Medium;
    const char* const rows[3] = {"X  ", "   ", " O "};  // one mark each
    const int freeCells[7] = {1, 2, 3, 4, 6, 7, 8};     // (0,1) (0,2) (1,0) (1,1) (2,0) (2,1) (2,2)
    for (int r = 0; r < 7; r++) {
        setBoard(rows);
        const Board before = joc;
        std::srand(seedGiving(7, r));
        computerMove();
        EXPECT_EQ(newMark(before), freeCells[r]) << "rand() % 7 = " << r << ", took:\n" << boardText();
    }
}

// ---- hard ---------------------------------------------------------------------

struct HardCase {
    const char* name;
    const char* rows[3];
    char me;
    std::set<int> cells;  // the moves that keep its best outcome, as 3 * column + row
};

void PrintTo(const HardCase& c, std::ostream* out) { *out << c.name; }

class Hard : public Computer, public ::testing::WithParamInterface<HardCase> {};

// The cells it may take are exactly those that keep the best outcome, and the
// random choice reaches every one of them.
TEST_P(Hard, ChoosesAtRandomAmongTheBestMoves) {
    const HardCase& c = GetParam();
    difficulty = Difficulty::Hard;
    myPlayer = c.me;
    std::set<int> taken;
    for (unsigned seed = 1; seed <= 200; seed++) {
        setBoard(c.rows);
        const Board before = joc;
        std::srand(seed);
        computerMove();
        const int cell = newMark(before);
        ASSERT_GE(cell, 0) << "seed " << seed << ":\n" << boardText();
        EXPECT_EQ(joc[cell / 3][cell % 3].symbol, computerSymbol());
        taken.insert(cell);
    }
    EXPECT_EQ(taken, c.cells);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Positions, Hard,
    ::testing::Values(
        // Every opening holds the round, so every cell serves: the rounds it begins differ.
        HardCase{"OpensAnywhere", {"   ", "   ", "   "}, '0', {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        // Against a corner only the centre holds; against the centre only a corner.
        HardCase{"CentreAgainstACorner", {"X  ", "   ", "   "}, 'X', {4}},
        HardCase{"CornerAgainstTheCentre", {"   ", " X ", "   "}, 'X', {0, 2, 6, 8}},
        // Against an edge: the centre, the corners beside it and the far edge.
        HardCase{"AgainstAnEdge", {" X ", "   ", "   "}, 'X', {0, 4, 5, 6}},
        HardCase{"TakesItsWinOverABlock", {"XX ", "OO ", "X  "}, 'X', {7}},
        // Its own two in a row at (0, 1) would complete after your line, which is
        // tested first: a loss. Only the block holds.
        HardCase{"BlocksRatherThanRaceYou", {"XX ", " O ", "   "}, 'X', {6}},
        // Your 0 beside its corner X is a mistake it wins from: only these moves do.
        HardCase{"PunishesAnEdgeBesideItsCorner", {"X0 ", "   ", "   "}, '0', {1, 2, 4}}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

// Plays every round the person can play against it, as the game loop plays it,
// by the round's rules: the person places on any free cell; below the move limit
// the computer replies, once for each cell it may choose (each value of rand()
// modulo the number of its best moves); then the round is judged.
class Exhaustive {
public:
    int won = 0, lost = 0, tied = 0;
    std::string firstWin;  // the board of the first round the person won

    void personBegins() {
        myPlayer = 'X';
        resetJoc();
        personPlaces(0);
    }

    void computerBegins() {
        myPlayer = '0';
        for (auto& column : joc)
            for (Cell& cell : column) cell = Cell{' ', false};
        // The round's count starts at 1 for the opening mark that resetJoc places.
        everyMove(
            0, [] { resetJoc(); }, [&] { personPlaces(1); });
    }

    // The computer's reply to a placement that left `moves` marks on the board.
    void computerReplies(int moves) {
        everyMove(
            moves, [] { computerMove(); }, [&] { judge(moves + 1); });
    }

private:
    void personPlaces(int moves) {
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) {
                if (joc[i][j].definitiv) continue;
                const Board before = joc;
                // The cursor walks there with the tentative mark, which leaves every
                // other free cell blank; then Enter.
                for (auto& column : joc)
                    for (Cell& cell : column)
                        if (!cell.definitiv) cell.symbol = ' ';
                joc[i][j] = Cell{myPlayer, true};
                if (moves + 1 < moveLimitFor(myPlayer))
                    computerReplies(moves + 1);
                else
                    judge(moves + 1);
                joc = before;
            }
    }

    template <class Move, class Then>
    void everyMove(int moves, Move move, Then then) {
        int placed = 0;
        for (const auto& column : joc)
            for (const Cell& cell : column) {
                placed += cell.definitiv;
                ASSERT_TRUE(cell.definitiv || cell.symbol == ' ')
                    << "a tentative mark at the computer's turn";
            }
        ASSERT_EQ(placed, moves) << "the board's marks and the game loop's count part";
        int best[9];
        const int count = bestCells(joc, computerSymbol(), myPlayer, best);
        ASSERT_GT(count, 0);
        const Board before = joc;
        std::set<int> taken;
        for (int r = 0; r < count; r++) {
            joc = before;
            std::srand(seedGiving(count, r));
            move();
            const int cell = newMark(before);
            ASSERT_GE(cell, 0) << "no move made on\n" << boardText();
            taken.insert(cell);
            then();
        }
        EXPECT_EQ(taken.size(), std::size_t(count)) << "a value of rand() left a best move out";
        joc = before;
    }

    void judge(int moves) {
        switch (outcome(joc, moves, myPlayer, computerSymbol())) {
        case Outcome::FirstWins:
            if (won++ == 0) firstWin = boardText();
            break;
        case Outcome::SecondWins:
            lost++;
            break;
        case Outcome::Tie:
            tied++;
            break;
        case Outcome::Undecided:
            personPlaces(moves);
            break;
        }
    }
};

TEST_F(Computer, HardNeverLosesWhateverThePersonPlays) {
    difficulty = Difficulty::Hard;
    for (bool personBegins : {true, false}) {
        SCOPED_TRACE(personBegins ? "rounds the person begins" : "rounds the computer begins");
        Exhaustive rounds;
        personBegins ? rounds.personBegins() : rounds.computerBegins();
        EXPECT_EQ(rounds.won, 0) << "the first the person won:\n" << rounds.firstWin;
        EXPECT_GT(rounds.lost, 0) << "a person who plays every move also makes mistakes";
        EXPECT_GT(rounds.tied, 0);
    }
}

TEST_F(Computer, HardWinsEveryRoundAfterAMistake) {
    difficulty = Difficulty::Hard;
    myPlayer = '0';
    const char* const rows[3] = {"X0 ", "   ", "   "};  // your 0 beside its corner X
    setBoard(rows);
    Exhaustive rounds;
    rounds.computerReplies(2);
    EXPECT_EQ(rounds.won, 0) << rounds.firstWin;
    EXPECT_EQ(rounds.tied, 0);
    EXPECT_GT(rounds.lost, 0);
}

// Every position the computer can meet in play, whatever either side plays: where
// a mark of its own decides the round for it at once, hard takes such a cell,
// whichever of its choices rand() makes. A reply completing its line does not
// count where the person's placement has already won the round.
class EveryPosition {
public:
    std::set<std::string> positions;  // each once, as the board's rows and the person's mark
    int withAWinInOne = 0;

    void computerMoves(int moves) {
        const Board board = joc;
        if (::testing::Test::HasFatalFailure() || !positions.insert(boardText() + myPlayer).second) return;
        std::set<int> wins;
        for (int cell = 0; cell < 9; cell++) {
            if (board[cell / 3][cell % 3].definitiv) continue;
            joc[cell / 3][cell % 3] = Cell{computerSymbol(), true};
            if (outcome(joc, moves + 1, myPlayer, computerSymbol()) == Outcome::SecondWins) wins.insert(cell);
            joc = board;
        }
        if (!wins.empty()) {
            withAWinInOne++;
            int cells[9];
            const int count = bestCells(board, computerSymbol(), myPlayer, cells);
            for (int r = 0; r < count; r++) {
                std::srand(seedGiving(count, r));
                computerMove();
                const int taken = newMark(board);
                joc = board;
                ASSERT_EQ(wins.count(taken), 1u) << "took " << taken << " on\n" << boardText();
            }
        }
        for (int cell = 0; cell < 9; cell++) {
            if (board[cell / 3][cell % 3].definitiv) continue;
            joc[cell / 3][cell % 3] = Cell{computerSymbol(), true};
            if (outcome(joc, moves + 1, myPlayer, computerSymbol()) == Outcome::Undecided)
                personPlaces(moves + 1);
            joc = board;
        }
    }

    void personPlaces(int moves) {
        const Board board = joc;
        for (int cell = 0; cell < 9; cell++) {
            if (board[cell / 3][cell % 3].definitiv) continue;
            joc[cell / 3][cell % 3] = Cell{myPlayer, true};
            if (moves + 1 < moveLimitFor(myPlayer)) computerMoves(moves + 1);
            joc = board;
        }
    }
};

TEST_F(Computer, HardTakesAWinInOneWhereverThereIsOne) {
    difficulty = Difficulty::Hard;
    EveryPosition play;
    for (char person : {'X', '0'}) {
        myPlayer = person;
        for (auto& column : joc)
            for (Cell& cell : column) cell = Cell{' ', false};
        person == 'X' ? play.personPlaces(0) : play.computerMoves(0);
    }
    // Every one of them, counted apart: 2661 in rounds the person begins and 2739 in
    // rounds the computer begins.
    EXPECT_EQ(play.positions.size(), 5400u);
    EXPECT_EQ(play.withAWinInOne, 2358);
}

}  // namespace
