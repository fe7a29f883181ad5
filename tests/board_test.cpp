#include <cstdlib>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "board.h"

using namespace xo;

namespace {

// Rows of the board as the screen shows them, top first: "X O", " 0 ", ...
void setBoard(const char* top, const char* middle, const char* bottom) {
    const char* rows[3] = {top, middle, bottom};
    for (int j = 0; j < 3; j++)
        for (int i = 0; i < 3; i++) joc[i][j] = Cell{rows[j][i], rows[j][i] != ' '};
}

// A seed whose first rand() reduced over `count` free cells picks cell `wanted` (or not).
unsigned seedPicking(int count, int wanted, bool picks = true) {
    for (unsigned seed = 1;; seed++) {
        std::srand(seed);
        if ((std::rand() % count == wanted) == picks) return seed;
    }
}

struct WinCase {
    const char* name;
    const char* rows[3];
    char symbol;
    bool wins;
};

class WinTest : public ::testing::TestWithParam<WinCase> {};

TEST_P(WinTest, FindsTheLine) {
    const WinCase& c = GetParam();
    setBoard(c.rows[0], c.rows[1], c.rows[2]);
    EXPECT_EQ(testeazaCastig(c.symbol), c.wins);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, WinTest,
    ::testing::Values(
        WinCase{"LeftColumn", {"X  ", "X  ", "X  "}, 'X', true},
        WinCase{"MiddleColumn", {" O ", " O ", " O "}, 'O', true},
        WinCase{"RightColumn", {"  0", "  0", "  0"}, '0', true},
        WinCase{"TopRow", {"XXX", "   ", "   "}, 'X', true},
        WinCase{"MiddleRow", {"   ", "OOO", "   "}, 'O', true},
        WinCase{"BottomRow", {"   ", "   ", "000"}, '0', true},
        WinCase{"DiagonalFromTopLeft", {"X  ", " X ", "  X"}, 'X', true},
        WinCase{"DiagonalFromTopRight", {"  O", " O ", "O  "}, 'O', true},
        WinCase{"LineOfTheOtherSymbol", {"OOO", "XX ", "   "}, 'X', false},
        WinCase{"LetterOIsNotDigitZero", {"OOO", "   ", "   "}, '0', false},
        WinCase{"TwoOfThree", {"XX ", "X  ", "   "}, 'X', false},
        WinCase{"FullBoardNoLineForX", {"XOX", "XOO", "OXX"}, 'X', false},
        WinCase{"FullBoardNoLineForO", {"XOX", "XOO", "OXX"}, 'O', false},
        WinCase{"BothHoldLinesX", {"XXX", "OOO", "   "}, 'X', true},
        WinCase{"BothHoldLinesO", {"XXX", "OOO", "   "}, 'O', true},
        WinCase{"TentativeMarkCounts", {"0  ", "0  ", "0  "}, '0', true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(WinTest, IgnoresDefinitiv) {
    setBoard("X  ", "X  ", "X  ");
    joc[0][2].definitiv = false;  // the tentative mark completes the line
    EXPECT_TRUE(testeazaCastig('X'));
}

class ResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        setBoard("XOX", "OXO", "XOX");  // leftovers of an earlier round
        pozX = 10, pozY = 5, tabelX = 2, tabelY = 2;
    }
    void TearDown() override { myPlayer = 'X'; }

    static int count(char symbol, bool definitiv) {
        int n = 0;
        for (auto& column : joc)
            for (Cell& cell : column) n += cell.symbol == symbol && cell.definitiv == definitiv;
        return n;
    }
};

TEST_F(ResetTest, PersonBeginsWithTentativeXTopLeft) {
    myPlayer = 'X';
    resetJoc();
    EXPECT_EQ(joc[0][0].symbol, 'X');
    EXPECT_FALSE(joc[0][0].definitiv);
    EXPECT_EQ(count(' ', false), 8);
    EXPECT_EQ(pozX, 2);
    EXPECT_EQ(pozY, 1);
    EXPECT_EQ(tabelX, 0);
    EXPECT_EQ(tabelY, 0);
}

TEST_F(ResetTest, ComputerOpensElsewhereAndTentativeZeroGoesTopLeft) {
    myPlayer = '0';
    std::srand(seedPicking(9, 0, false));
    resetJoc();
    EXPECT_EQ(count('X', true), 1);
    EXPECT_EQ(joc[0][0].symbol, '0');
    EXPECT_FALSE(joc[0][0].definitiv);
    EXPECT_EQ(count(' ', false), 7);
    EXPECT_EQ(pozY, 1);
    EXPECT_EQ(tabelY, 0);
}

TEST_F(ResetTest, ComputerTakesTopLeftAndTentativeZeroGoesBelowIt) {
    myPlayer = '0';
    std::srand(seedPicking(9, 0));
    resetJoc();
    EXPECT_EQ(joc[0][0].symbol, 'X');
    EXPECT_TRUE(joc[0][0].definitiv);
    EXPECT_EQ(joc[0][1].symbol, '0');
    EXPECT_FALSE(joc[0][1].definitiv);
    EXPECT_EQ(count(' ', false), 7);
    EXPECT_EQ(pozX, 2);
    EXPECT_EQ(pozY, 3);
    EXPECT_EQ(tabelX, 0);
    EXPECT_EQ(tabelY, 1);
}

TEST(ComputerMoveTest, TakesTheLastFreeCellWhateverRandSays) {
    myPlayer = 'X';
    for (unsigned seed = 1; seed <= 20; seed++) {
        setBoard("XOX", "O O", "XOX");
        std::srand(seed);
        genereaza0();
        EXPECT_EQ(joc[1][1].symbol, 'O');
        EXPECT_TRUE(joc[1][1].definitiv);
    }
}

TEST(ComputerMoveTest, WalksFreeCellsColumnByColumn) {
    // Free cells in board order: (0,1) (1,0) (1,2) (2,0) (2,2); row by row, the
    // third would be (0,1) instead of (1,2).
    myPlayer = 'X';
    setBoard("X  ", " XO", "O  ");
    std::srand(seedPicking(5, 2));
    genereaza0();
    EXPECT_EQ(joc[1][2].symbol, 'O');
    EXPECT_TRUE(joc[1][2].definitiv);
    for (auto [i, j] : {std::pair{0, 1}, {1, 0}, {2, 0}, {2, 2}}) EXPECT_EQ(joc[i][j].symbol, ' ');
}

TEST(ComputerMoveTest, DrawsExactlyOneValuePerMove) {
    myPlayer = 'X';
    std::srand(7);
    std::rand();
    const int second = std::rand();

    setBoard("   ", "   ", "   ");
    std::srand(7);
    genereaza0();
    EXPECT_EQ(std::rand(), second);
}

}  // namespace
