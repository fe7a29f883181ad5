// The board's win test and the round's rules, on hand-written positions.
#include <string>

#include <gtest/gtest.h>

#include "board.h"
#include "board_rows.h"

using namespace xo;
using board_rows::setBoard;

namespace {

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
        WinCase{"BothHoldLinesO", {"XXX", "OOO", "   "}, 'O', true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(WinTest, IgnoresDefinitiv) {
    setBoard("X  ", "X  ", "X  ");
    joc[0][2].definitiv = false;  // the tentative mark completes the line
    EXPECT_TRUE(testeazaCastig('X'));
}

// ---- the round's rules ----------------------------------------------------------

struct OutcomeCase {
    const char* name;
    const char* rows[3];
    int moves;
    char first, second;  // the person's mark is tested first, then the computer's
    Outcome expected;
};

class RoundRules : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(RoundRules, DecideAPlacement) {
    const OutcomeCase& c = GetParam();
    setBoard(c.rows[0], c.rows[1], c.rows[2]);
    EXPECT_EQ(outcome(joc, c.moves, c.first, c.second), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Positions, RoundRules,
    ::testing::Values(
        OutcomeCase{"NoLineYet", {"XO ", "OX ", "X O"}, 6, 'X', 'O', Outcome::Undecided},
        OutcomeCase{"YourLine", {"XXX", "OO ", "   "}, 5, 'X', 'O', Outcome::FirstWins},
        OutcomeCase{"TheComputersLine", {"XX ", "OOO", "X  "}, 6, 'X', 'O', Outcome::SecondWins},
        // The computer's reply completed its row after your placement completed yours.
        OutcomeCase{"YourLineBeforeItsReply", {"XXX", "OOO", "   "}, 6, 'X', 'O', Outcome::FirstWins},
        OutcomeCase{"TheSideTestedFirstDecides", {"XXX", "OOO", "   "}, 6, 'O', 'X', Outcome::FirstWins},
        OutcomeCase{"FullBoardWithoutALine", {"XOX", "XOO", "OXX"}, 9, 'X', 'O', Outcome::Tie},
        // Your fifth mark fills the board and completes your diagonal.
        OutcomeCase{"FullBoardWithYourLine", {"XOX", "OXO", "XOX"}, 9, 'X', 'O', Outcome::FirstWins},
        // Its fifth X, in a round it began, fills the board and completes its diagonal.
        OutcomeCase{"FullBoardWithTheComputersLine", {"X0X", "0X0", "0XX"}, 9, '0', 'X',
                    Outcome::SecondWins}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The moves the game loop counts after each of the person's placements with its
// answer: in a round the person begins (1, 3, 5, 7, then 9) the fifth placement
// fills the board and is not answered; in a round the computer begins (2, 4, 6,
// 8) every placement is, the last answer filling the board.
TEST(RoundRules, EveryPlacementIsAnsweredButTheFifthOfARoundThePersonBegins) {
    for (int placed = 1; placed <= 5; placed++)
        EXPECT_EQ(2 * placed - 1 < moveLimitFor('X'), placed < 5) << "placement " << placed;
    for (int placed = 1; placed <= 4; placed++)
        EXPECT_LT(2 * placed, moveLimitFor('0')) << "placement " << placed;
}

}  // namespace
