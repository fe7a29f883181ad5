// The game's drawing, read back from the console's screen buffer.
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "board.h"
#include "console.h"
#include "screen_console.h"

using namespace xo;

namespace {

const term::Screen& screen() { return screen_console::screen(); }

// Both ends are inclusive, so the defaults 0 to 43 read the full 44 columns. The text's first
// character is the one at column `from`, not at column 0.
std::string row(int y, int from = 0, int to = 43) {
    std::string text;
    for (int x = from; x <= to; x++) text += screen().at(x, y).ch;
    return text;
}

class DrawingTest : public ::testing::Test {
protected:
    // The board, the cursor and the round are globals that tests share, so each test resets them
    // here. The colour is set before clearing, so that untouched places hold fYELLOW, which the
    // label test relies on to see where the round's colour stops.
    void SetUp() override {
        hConsole = GetStdHandle(STD_OUTPUT_HANDLE);
        setColor(fYELLOW);
        clearScreen();
        myPlayer = 'X';
        round = 1;
        joc_terminat = false;
        for (auto& column : joc)
            for (Cell& cell : column) cell = Cell{' ', false};
        cursorTo(0, 0);
    }
    // Sets the cell indexes and the matching caret position together, so the two never disagree.
    // Nothing is drawn until update() runs.
    static void cursorTo(int i, int j) {
        tabelX = i;
        tabelY = j;
        pozX = parkColumn(i);
        pozY = parkRow(j);
    }
};

TEST_F(DrawingTest, TableHasTheLabelAndTheGrid) {
    round = 12;
    deseneaza_tabel();
    EXPECT_EQ(row(0, 0, 14), "   ROUND 12    ");
    // The coloured stretch is the label with one blank on each side: "ROUND 12" fills columns 3 to
    // 10, so columns 2 to 11 carry roundColor and column 12 keeps the colour of the cleared
    // screen.
    for (int x = 2; x <= 11; x++) EXPECT_EQ(screen().at(x, 0).attr, roundColor) << x;
    EXPECT_EQ(screen().at(12, 0).attr, fYELLOW);
    for (int y : {2, 4, 6, 8}) EXPECT_EQ(row(y, 0, 13), "+---+---+---+ ") << y;
    for (int y : {3, 5, 7}) EXPECT_EQ(row(y, 0, 13), "|   |   |   | ") << y;
    for (int y = 2; y <= 8; y++)
        for (int x = 0; x <= 12; x += 4) EXPECT_EQ(screen().at(x, y).attr, fBRIGHT_WHITE);
    // The grid's last character is the corner at column 12 of row 8, so the caret rests one column
    // past it.
    EXPECT_EQ(screen().caretX(), 13);
    EXPECT_EQ(screen().caretY(), 8);
    EXPECT_EQ(screen().attr(), fBRIGHT_WHITE);
}

TEST_F(DrawingTest, GridLeavesTheCellsAlone) {
    update();
    // Cell (1,1) shows its mark at column 4 * 1 + 2 = 6, row 2 * 1 + 3 = 5. The grid is drawn
    // last, so a grid that wrote blanks between its bars would wipe the mark out.
    joc[1][1].symbol = 'X';
    cursorTo(1, 1);
    update();
    deseneaza_tabel();
    EXPECT_EQ(row(5, 0, 12), "|   | X |   |");
    EXPECT_EQ(screen().at(6, 5).attr, fBRIGHT_TEAL);
}

constexpr int kHighlight = LOOK_REVERSE;
constexpr int kTentative = LOOK_REVERSE | LOOK_UNDERLINE;

struct LookCase {
    const char* name;
    char player;  // the person's symbol this round
    Cell cell;    // what cell (1,1) holds
    // When false, the cursor stays on (0,0), where SetUp put it, away from the cell under test.
    bool underCursor;
    char shown;
    int attr;
    int looks;  // added where the console shows no colours
};

class CellLookTest : public DrawingTest, public ::testing::WithParamInterface<LookCase> {};

// With colours, and without: then the cursor's cell is in reverse video, and
// a tentative mark underlined besides.
TEST_P(CellLookTest, DrawsTheCellInItsColourOrItsLooks) {
    const LookCase& c = GetParam();
    myPlayer = c.player;
    joc[1][1] = c.cell;
    if (c.underCursor) cursorTo(1, 1);
    for (const bool colours : {true, false}) {
        screen_console::colours = colours;
        update();
        // Restored straight after the drawing, since the flag outlives this test and later ones
        // expect colours.
        screen_console::colours = true;
        EXPECT_EQ(screen().at(6, 5).ch, c.shown);
        // The looks are extra bits on top of the colour, so the colour part of the attribute is
        // the same in both passes.
        EXPECT_EQ(screen().at(6, 5).attr, c.attr | (colours ? 0 : c.looks)) << (colours ? "colours" : "none");
        EXPECT_EQ(screen().attr(), fBRIGHT_WHITE);
    }
}

// The colour follows the owner, not the symbol: an X is blue when the person plays X and green
// when the person plays 0.
INSTANTIATE_TEST_SUITE_P(
    Looks, CellLookTest,
    ::testing::Values(LookCase{"Empty", 'X', {' ', false}, false, ' ', fBRIGHT_WHITE, 0},
                      LookCase{"TentativeX", 'X', {'X', false}, true, 'X', fBRIGHT_TEAL, kTentative},
                      LookCase{"TentativeZero", '0', {'0', false}, true, '0', fBRIGHT_TEAL, kTentative},
                      LookCase{"PersonsMark", 'X', {'X', true}, false, 'X', fBRIGHT_BLUE, 0},
                      LookCase{"PersonsMarkUnderCursor", 'X', {'X', true}, true, 'X', xDefinitiv, kHighlight},
                      LookCase{"PersonsZero", '0', {'0', true}, false, '0', fBRIGHT_BLUE, 0},
                      LookCase{"PersonsZeroUnderCursor", '0', {'0', true}, true, '0', xDefinitiv, kHighlight},
                      LookCase{"ComputersO", 'X', {'O', true}, false, 'O', fBRIGHT_GREEN, 0},
                      LookCase{"ComputersOUnderCursor", 'X', {'O', true}, true, 'O', oDefinitiv, kHighlight},
                      LookCase{"ComputersX", '0', {'X', true}, false, 'X', fBRIGHT_GREEN, 0},
                      LookCase{"ComputersXUnderCursor", '0', {'X', true}, true, 'X', oDefinitiv, kHighlight}),
    [](const auto& info) { return std::string(info.param.name); });

// A click counts for a cell on the three columns between the bars of the row
// its mark is drawn on, the mark in the middle: never on the grid, nowhere else.
TEST_F(DrawingTest, ClickAreasAreTheCellsAsDrawn) {
    // A different letter in each cell, 'a' to 'i', ties a click to one cell: (1,2) holds 'a' + 5,
    // which is 'f'.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) joc[i][j] = Cell{static_cast<char>('a' + 3 * i + j), true};
    deseneaza_tabel();
    update();
    int hits = 0;
    for (int y = 0; y < 19; y++)
        for (int x = 0; x < 44; x++) {
            int i, j;
            // i and j hold no value until cellAt accepts the place, so they are read only past
            // this line.
            if (!cellAt(x, y, i, j)) continue;
            hits++;
            const char mark = static_cast<char>('a' + 3 * i + j);
            const std::string area = row(y, x - 1, x + 1);
            EXPECT_TRUE(area == std::string("| ") + mark || area == std::string(" ") + mark + " " ||
                        area == mark + std::string(" |"))
                << "a click at column " << x << ", row " << y << " counts for the cell of '" << mark
                << "' with around it \"" << area << "\"";
        }
    // Nine cells of three columns each. The checks in the loop see only accepted places, so this
    // count is what catches a column that is wrongly refused.
    EXPECT_EQ(hits, 27);
}

TEST_F(DrawingTest, DecidedRoundLeavesComputerMarksAsOnScreen) {
    joc[0][0] = Cell{'X', true};
    joc[1][0] = Cell{'O', true};
    update();
    joc[2][2] = Cell{'O', true};  // the computer's reply, placed after that drawing
    // Puts the cursor on the computer's drawn mark, which would get oDefinitiv if the round were
    // still on.
    cursorTo(1, 0);
    joc_terminat = true;
    update();
    EXPECT_EQ(screen().at(6, 3).ch, 'O');
    EXPECT_EQ(screen().at(6, 3).attr, fBRIGHT_GREEN);  // no cursor colours either
    EXPECT_EQ(screen().at(10, 7).ch, ' ');             // never drawn, stays blank
    EXPECT_EQ(screen().at(2, 3).attr, fBRIGHT_BLUE);   // the person's marks are drawn
    // Column 10, row 7 is where the mark of (2,2) belongs: the caret went there, and writing a
    // character would have moved it on to column 11.
    EXPECT_EQ(screen().caretX(), 10);                  // the last cell was skipped
    EXPECT_EQ(screen().caretY(), 7);
}

TEST_F(DrawingTest, EraseLineBlanksTheRowAndLeavesTheCaretAtItsStart) {
    gotoxy(0, 5);
    std::cout << " -> RULES :) ";
    // The text above was written in another colour, so finding fBROWN in all 44 columns shows that
    // the whole row was rewritten in the current colour, not just the part with text.
    setColor(fBROWN);
    eraseLine(5);
    EXPECT_EQ(row(5), std::string(44, ' '));
    for (int x = 0; x < 44; x++) EXPECT_EQ(screen().at(x, 5).attr, fBROWN);
    EXPECT_EQ(screen().caretX(), 0);
    EXPECT_EQ(screen().caretY(), 5);
}

}  // namespace
