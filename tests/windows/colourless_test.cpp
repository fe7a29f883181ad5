// NO_COLOR in a Windows console: the game draws in the console's own colours,
// and the highlighted cell shows them swapped, its tentative mark underlined
// besides (COMMON_LVB_UNDERSCORE) where a placed mark is not.
#include <gtest/gtest.h>

#include "game_console.h"

namespace xo_win {
namespace {

// NO_COLOR set for the games started in the scope, which inherit it.
class NoColor {
public:
    NoColor() { SetEnvironmentVariableA("NO_COLOR", "1"); }
    ~NoColor() { SetEnvironmentVariableA("NO_COLOR", nullptr); }
    NoColor(const NoColor&) = delete;
    NoColor& operator=(const NoColor&) = delete;
};

TEST(ColourlessConsole, TheHighlightIsTheConsolesOwnColoursSwapped) {
    const NoColor noColor;
    ConsoleSetup setup;  // light grey on black, a new console's own
    GameConsole game(setup);
    game.waitFor([](const Screen& s) { return s.ch(8, 1) == '-'; });
    game.type(" ");
    const Screen tentative = game.waitFor([](const Screen& s) { return s.ch(3, 2) == 'X'; });
    ASSERT_EQ(tentative.ch(3, 2), 'X') << tentative.dump();
    EXPECT_EQ(tentative.attr(3, 2), 0x70 | COMMON_LVB_UNDERSCORE) << "the tentative mark";
    // Every other cell the game drew, the round label and the grid among them,
    // is in the console's own colours.
    for (int r = 0; r < 9; r++)
        for (int c = 0; c < 44; c++)
            if (!(r == 3 && c == 2)) {
                EXPECT_EQ(tentative.attr(r, c), 0x07) << "row " << r << " column " << c;
            }

    game.type("\r");  // placed for good under the cursor: swapped, not underlined
    const Screen placed = game.waitFor([](const Screen& s) { return s.attr(3, 2) == 0x70; });
    EXPECT_EQ(placed.attr(3, 2), 0x70) << placed.dump();
}

}  // namespace
}  // namespace xo_win
