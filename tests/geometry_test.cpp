// The grid's geometry, tied together through the game itself: walked over all
// nine cells with its own keys, the cursor's cell is where the caret is parked
// for it (pozX, pozY), where its highlight is drawn, and where a click lands.
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "board.h"
#include "console.h"
#include "game.h"
#include "screen_console.h"

using namespace xo;

namespace {

TEST(Geometry, TheCursorsCellIsWhereItIsParkedDrawnAndClicked) {
    const term::Event space = term::Event::ofKey(' ');
    std::vector<term::Event> keys{space};
    for (char key : {'d', 'd', 's', 'a', 'a', 's', 'd', 'd'}) keys.push_back(term::Event::ofKey(key));

    std::set<std::pair<int, int>> visited;
    int waits = 0;
    screen_console::script(keys, [&] {
        if (waits++ == 0) return;  // the title
        const term::Screen& screen = screen_console::screen();
        visited.insert({tabelX, tabelY});
        EXPECT_EQ(pozX, cellColumn(tabelX));
        EXPECT_EQ(pozY, cellRow(tabelY) - 2);
        // The only highlighted cell on the grid is the cursor's.
        for (int y = lineRow(0); y <= lineRow(3); y++)
            for (int x = barColumn(0); x <= barColumn(3); x++) {
                const bool highlighted = screen.at(x, y).attr == fBRIGHT_TEAL;
                EXPECT_EQ(highlighted, x == cellColumn(tabelX) && y == cellRow(tabelY))
                    << "column " << x << ", row " << y << ", cursor on cell " << tabelX << "," << tabelY;
            }
        int i = -1, j = -1;
        EXPECT_TRUE(cellAt(pozX, pozY + 2, i, j));
        EXPECT_EQ(std::make_pair(i, j), std::make_pair(tabelX, tabelY));
    });
    char name[] = "x-and-0";
    char* argv[] = {name, nullptr};
    EXPECT_THROW(run(1, argv), screen_console::ScriptEnded);
    EXPECT_EQ(visited.size(), 9u);
}

}  // namespace
