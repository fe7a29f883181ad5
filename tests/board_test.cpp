// The board's win test, on hand-written positions.
#include <string>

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

}  // namespace
