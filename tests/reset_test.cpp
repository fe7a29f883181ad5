// A new round's board: the cursor, the computer's opening mark when it begins,
// and the person's tentative mark beside it.
#include <cstdlib>

#include <gtest/gtest.h>

#include "board.h"
#include "board_rows.h"
#include "game.h"

using namespace xo;
using board_rows::setBoard;

namespace {

// A seed whose first rand() reduced over `count` free cells picks cell `wanted` (or not).
unsigned seedPicking(int count, int wanted, bool picks = true) {
    for (unsigned seed = 1;; seed++) {
        std::srand(seed);
        if ((std::rand() % count == wanted) == picks) return seed;
    }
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

}  // namespace
