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
//   (X_AND_0_SYNC=screen), and every wait is bounded.
#include <termios.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_screen.h"

namespace xo_e2e {
namespace {

using e2e::Pos;

// Esc as wine's console passes it on (see above).
constexpr const char* kEsc = "\x1b\x1b";

// The game under wine, through the driver's own hook for the program to run.
class WineCommand : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("X_AND_0", XO_WINE_COMMAND, 0);
        setenv("X_AND_0_SYNC", "screen", 1);
    }
};
const auto* const wineCommand = ::testing::AddGlobalTestEnvironment(new WineCommand);

bool sameBackground(int got, int want) {
    return got == want || (want == kBlack && got == e2e::kDefaultColour);
}

std::string describe(const e2e::Cell& c) {
    std::ostringstream out;
    out << "'" << c.ch << "' fg " << c.fg << " bg " << c.bg << (c.bold ? " bold" : "")
        << (c.reverse ? " reverse" : "");
    return out.str();
}

// What differs between the screen and `layout` (each character, its colours and
// the background of each space), every other cell (a space on black), and the caret.
std::vector<std::string> differences(const e2e::PtySession& s, const Layout& layout, Pos caret) {
    std::vector<std::string> faults;
    std::vector<bool> covered(size_t(s.rows() * s.cols()), false);
    for (const Segment& seg : layout) {
        for (size_t i = 0; i < seg.text.size(); ++i) {
            const int col = seg.col + int(i);
            covered[size_t(seg.row * s.cols() + col)] = true;
            const e2e::Cell c = s.cell(seg.row, col);
            const Colours want = ansi(seg.attribute);
            const bool visible = seg.text[i] != ' ';
            if (c.ch != std::string(1, seg.text[i]) || !sameBackground(c.bg, want.bg) ||
                (visible && c.fg != want.fg) || c.bold || c.reverse) {
                std::ostringstream f;
                f << "row " << seg.row << " column " << col << ": want '" << seg.text[i] << "' fg "
                  << (visible ? std::to_string(want.fg) : "any") << " bg " << want.bg << ", got "
                  << describe(c);
                faults.push_back(f.str());
            }
        }
    }
    for (int r = 0; r < s.rows(); ++r) {
        for (int col = 0; col < s.cols(); ++col) {
            if (covered[size_t(r * s.cols() + col)]) continue;
            const e2e::Cell c = s.cell(r, col);
            if (c.ch != " " || !sameBackground(c.bg, kBlack) || c.reverse) {
                faults.push_back("row " + std::to_string(r) + " column " + std::to_string(col) +
                                 ": want a space on black, got " + describe(c));
            }
        }
    }
    if (!(s.cursor() == caret)) {
        std::ostringstream f;
        f << "caret at " << s.cursor() << ", want " << caret;
        faults.push_back(f.str());
    }
    return faults;
}

::testing::AssertionResult report(const e2e::PtySession& s, const std::vector<std::string>& faults) {
    auto result = ::testing::AssertionFailure();
    result << faults.size() << " differences from the expected screen:\n";
    for (size_t i = 0; i < faults.size() && i < 12; ++i) result << "  " << faults[i] << "\n";
    return result << "screen:\n" << s.dump();
}

// Waits, bounded, for the screen to show `layout` with the caret at `caret`: the
// caret is where the game leaves it just before it waits for a key.
::testing::AssertionResult showsUnderWine(e2e::PtySession& s, const Layout& layout, Pos caret) {
    try {
        s.waitFor([&] { return differences(s, layout, caret).empty(); }, "the expected screen");
    } catch (const std::runtime_error&) {
        return report(s, differences(s, layout, caret));
    }
    return ::testing::AssertionSuccess();
}

// The whole title, and the game waiting for its first key (see above).
void waitForTitleUnderWine(e2e::PtySession& s) {
    ASSERT_TRUE(showsUnderWine(s, titleLayout(), {8, 23})) << "the title screen";
    s.waitFor([&] { return (s.modes().c_lflag & (ICANON | ECHO)) == 0; },
              "the terminal out of line mode: the game waiting for its first key");
}

TEST(UnderWine, TitleThenSpaceAMoveAndAPlacement) {
    e2e::PtySession s(gameOptions());
    ASSERT_NO_FATAL_FAILURE(waitForTitleUnderWine(s));

    BoardView view = BoardView::start(1, nullptr);
    s.press(" ");
    ASSERT_TRUE(showsUnderWine(s, view.layout(), roundStartCaret(view))) << "after Space";

    moveTo(s, view, {1, 0});  // one cell to the right: d
    ASSERT_TRUE(showsUnderWine(s, view.layout(), kAfterGrid)) << "after d";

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
                if (differences(s, answered.layout(), kAfterGrid).empty()) return true;
            }
        }
        return false;
    };
    try {
        s.waitFor(placedAndAnswered, "the placed X and the computer's answer");
    } catch (const std::runtime_error&) {
        const auto alone = differences(s, view.layout(), kAfterGrid);
        if (alone.empty())
            FAIL() << "after Enter the X is placed, but the computer did not answer:\n" << s.dump();
        FAIL() << "after Enter, not the placed X with one answer of the computer; against the X alone:\n"
               << report(s, alone).message();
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
    EXPECT_TRUE(showsUnderWine(s, expected, {12, 0})) << "the farewell";
}

}  // namespace
}  // namespace xo_e2e
