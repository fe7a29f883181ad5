// The screen reader's mode in a Windows console: the console's caret on what
// has focus and the rows said below the game, written through the console calls
// that Windows' screen readers read; and the mode on without the option where
// the system says a screen reader runs, as Narrator, NVDA and JAWS have it say.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "game_console.h"
#include "screens.h"

namespace xo_win {
namespace {

// The system says a screen reader runs, until the end of the scope puts its flag
// back. It is set without SPIF_UPDATEINIFILE, so that nothing is written to the
// user's profile: Windows keeps it for the session, and wine in a volatile key
// of the registry for as long as its wineserver runs, which is the whole test
// run; so it is always put back.
class ScreenReaderFlag {
public:
    ScreenReaderFlag() {
        SystemParametersInfoW(SPI_GETSCREENREADER, 0, &was_, 0);
        SystemParametersInfoW(SPI_SETSCREENREADER, TRUE, nullptr, 0);
    }
    ~ScreenReaderFlag() { SystemParametersInfoW(SPI_SETSCREENREADER, was_, nullptr, 0); }
    ScreenReaderFlag(const ScreenReaderFlag&) = delete;
    ScreenReaderFlag& operator=(const ScreenReaderFlag&) = delete;

private:
    BOOL was_ = FALSE;
};

bool screenReaderFlag() {
    BOOL on = FALSE;
    return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &on, 0) && on;
}

constexpr Pos kOnPlay{2, 2};
const Layout kTitleSaid = said({"X and 0. Space plays, q or Esc leaves."});

std::string row(const Screen& s, int r) {
    std::string text;
    for (int c = 0; c < kSaidWidth; ++c) text += s.ch(r, c);
    return text.erase(text.find_last_not_of(' ') + 1);
}

TEST(ScreenReaderInTheConsole, TheOptionPutsTheCaretOnTheCellAndSaysEachChange) {
    ConsoleSetup setup;
    setup.arguments = "--screen-reader";
    GameConsole game(setup);
    ASSERT_TRUE(showsSoon(game, titleLayout() + kTitleSaid, kOnPlay)) << "the title";

    game.type(" ");
    BoardView view = BoardView::start(1, nullptr);
    ASSERT_TRUE(
        showsSoon(game, view.layout() + said({"Round 1. You play X. Row 1, column 1: empty."}), {3, 2}))
        << "after Space";
    game.type("s");
    view.move('s');
    ASSERT_TRUE(showsSoon(game, view.layout() + said({"Row 2, column 1: empty."}), {5, 2})) << "after s";

    // The computer answers anywhere: where it is said to, its O is.
    game.type("\r");
    const std::string placed = "You put X at row 2, column 1.";
    const Screen s =
        game.waitFor([&](const Screen& now) { return row(now, kSaidRow).rfind(placed, 0) == 0; });
    const std::string words = row(s, kSaidRow) + " " + row(s, kSaidRow + 1);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(words, m, std::regex(R"(The computer put O at row (\d), column (\d)\.)")))
        << s.dump();
    const CellRef theirs{std::stoi(m[2]) - 1, std::stoi(m[1]) - 1};
    EXPECT_EQ(s.ch(markRow(theirs), markColumn(theirs)), 'O') << s.dump();
    EXPECT_TRUE(s.caret == (Pos{5, 2})) << s.dump();
}

TEST(ScreenReaderInTheConsole, TheSystemsFlagTurnsTheModeOnWithoutTheOption) {
    const bool before = screenReaderFlag();
    {
        const ScreenReaderFlag flag;
        ASSERT_TRUE(screenReaderFlag()) << "the flag could not be set";
        GameConsole game;
        ASSERT_TRUE(showsSoon(game, titleLayout() + kTitleSaid, kOnPlay));
        game.type("q");
        EXPECT_EQ(game.waitExit(), 0u);
        EXPECT_TRUE(shows(game.screen(), titleLayout() + Layout{farewell(11)}, {12, 0}));
    }
    EXPECT_EQ(screenReaderFlag(), before) << "the flag was not put back";
}

}  // namespace
}  // namespace xo_win
