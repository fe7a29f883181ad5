// The Windows build, x-and-0.exe, run under wine in a pseudo-terminal and checked
// with the native end-to-end driver and screen descriptions: the program to run
// is the only difference. It covers the title screen, Space and the first
// round's screen, a move and a placement, and Esc at the title in a second run.
//
// Wine 8.0's console falls short of a Windows console in a few ways, measured
// here with this game; each is met as follows, and none is taken for a fault
// of the game:
//
// - It does not interpret ESC [ 2 K. The game does not ask it to: its Windows
//   layer erases rows through the console API, which wine turns into what the
//   terminal needs. So every screen is checked whole, the erased rows included.
// - A lone ESC byte never reaches the game: the console keeps it, waiting for the
//   rest of an escape sequence. Two ESC bytes reach it as Alt+Esc, which the game
//   takes for Esc, so that is what the test types for Esc.
// - Until the game first waits for a key, the terminal stays in the line mode
//   it was found in: wine's console makes it raw only at the game's first read
//   of a key, and keeps it raw from then on. A key typed before that is echoed
//   by the terminal, held there until a line ends, and its Enter turned into 10.
//   So the first key is typed only once the title is whole and the terminal has
//   left line mode. (Keys typed later, even while the game draws, were seen to
//   reach it intact; the test still awaits each key's whole effect, caret
//   included, to check it.)
// - Without a terminal (standard input and output redirected) there is no
//   console at all: GetConsoleMode, SetConsoleMode and even AllocConsole fail.
//   So the game runs in a pseudo-terminal here.
// - Wine draws black as the terminal's own background: it sends SGR 40 only to
//   leave another background. Where black is expected, the terminal's default
//   background is black too.
// - The game waits for a key inside wine, not in a poll(2) or read(2) of its
//   input that the driver could see, so the driver follows the screen
//   (Sync::Screen), and every wait is bounded.
#include <termios.h>

#include <stdexcept>

#include "game_screen.h"

namespace xo_e2e {
namespace {

using e2e::Pos;

// Esc as wine's console passes it on (see above).
constexpr const char* kEsc = "\x1b\x1b";

// The game under wine, followed on the screen, where black may be the
// terminal's own background (see above).
class UnderWineGame : public ::testing::Environment {
public:
    void SetUp() override {
        Game wine = buildsGame();
        wine.command = {XO_WINE, XO_WINE_GAME};
        wine.sync = e2e::Sync::Screen;
        wine.blackMayBeDefault = true;
        useGame(wine);
    }
};
const auto* const underWine = ::testing::AddGlobalTestEnvironment(new UnderWineGame);

// The whole title, and the game waiting for its first key (see above).
void waitForTitleUnderWine(e2e::PtySession& s) {
    ASSERT_TRUE(shows(s, titleLayout(), Pos{8, 23})) << "the title screen";
    s.waitFor([&] { return (s.modes().c_lflag & (ICANON | ECHO)) == 0; },
              "the terminal out of line mode: the game waiting for its first key");
}

TEST(UnderWine, TitleThenSpaceAMoveAndAPlacement) {
    e2e::PtySession s(gameOptions());
    ASSERT_NO_FATAL_FAILURE(waitForTitleUnderWine(s));

    BoardView view = BoardView::start(1, nullptr);
    s.press(" ");
    ASSERT_TRUE(shows(s, view.layout(), roundStartCaret(view))) << "after Space";

    moveTo(s, view, {1, 0});  // one cell to the right: d
    ASSERT_TRUE(shows(s, view.layout(), kAfterGrid)) << "after d";

    // Enter places the X; the computer answers at once on one of the free cells,
    // whichever its generator picks there: the screen tells which.
    s.press("\r");
    view.at(view.cursor) = Look::Mine;
    auto placedAndAnswered = [&] {
        for (int col = 0; col < 3; ++col) {
            for (int row = 0; row < 3; ++row) {
                if (view.cells[col][row] != Look::Blank) continue;
                BoardView answered = view;
                answered.cells[col][row] = Look::Theirs;
                if (showsNow(s, answered.layout(), kAfterGrid)) return true;
            }
        }
        return false;
    };
    try {
        s.waitFor(placedAndAnswered, "the placed X and the computer's answer");
    } catch (const std::runtime_error&) {
        const ::testing::AssertionResult alone = showsNow(s, view.layout(), kAfterGrid);
        if (alone) FAIL() << "after Enter the X is placed, but the computer did not answer:\n" << s.dump();
        FAIL() << "after Enter, not the placed X with one answer of the computer; against the X alone:\n"
               << alone.message();
    }
    EXPECT_TRUE(s.running()) << "the game must go on after a placement";
}

TEST(UnderWine, EscAtTheTitleSaysGoodbyeAndEndsWithZero) {
    e2e::PtySession s(gameOptions());
    ASSERT_NO_FATAL_FAILURE(waitForTitleUnderWine(s));

    s.send(kEsc);
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    Layout expected = titleLayout();
    expected.push_back(farewell(11));
    EXPECT_TRUE(shows(s, expected, Pos{12, 0})) << "the farewell";
}

}  // namespace
}  // namespace xo_e2e
