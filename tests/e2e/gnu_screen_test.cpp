// The game inside GNU screen with its default settings, which has no
// background-colour erase: an erase there shows the terminal's own colours, so
// every blank on black must be painted as such, also when a .screenrc has
// screen claim to be another terminal. Screen sits between the game and the
// driver, so the test waits on what the screen shows, bounded.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game_screen.h"

namespace xo_e2e {
namespace {

struct ScreenConfig {
    const char* name;
    const char* screenrc;
};

// A screen session of our own: its socket folder, a screenrc that turns the
// startup message off, and the session quit at the end whatever happened.
class GnuScreen : public ::testing::TestWithParam<ScreenConfig> {
protected:
    static e2e::Options options(const std::string& dir) {
        e2e::Options o;
        o.argv = {XO_SCREEN, "-c", dir + "/screenrc", "-S", "xo"};
        for (const std::string& word : gameOptions().argv)
            o.argv.push_back(word);  // the game, its clock running
        o.env = {"TERM=xterm", "SCREENDIR=" + dir, "STY="};
        o.sync = e2e::Sync::Screen;
        return o;
    }
    static std::string makeDir() {
        std::string dir = ::testing::TempDir() + "xo-screen-XXXXXX";
        if (!mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
        std::ofstream(dir + "/screenrc") << "startup_message off\n" << GetParam().screenrc;
        return dir;
    }
    void TearDown() override {
        std::system(("SCREENDIR=" + dir + " " XO_SCREEN " -S xo -X quit >/dev/null 2>&1").c_str());
        // Screen may still be removing its socket as it quits: whatever it
        // removes first is gone all the same.
        std::error_code racing;
        if (std::filesystem::remove_all(dir, racing) == static_cast<std::uintmax_t>(-1))
            std::filesystem::remove_all(dir, racing);
    }

    std::string dir = makeDir();
    e2e::PtySession s{options(dir)};
};

// Every cell below the round label is on black, but for the one given.
::testing::AssertionResult onBlackBelowTheLabel(e2e::PtySession& s, e2e::Pos except) {
    for (int r = 1; r < s.rows(); r++)
        for (int c = 0; c < s.cols(); c++)
            if (s.cell(r, c).bg != kBlack && !(e2e::Pos{r, c} == except))
                return ::testing::AssertionFailure()
                       << "row " << r << " column " << c << " has background " << s.cell(r, c).bg << "\n"
                       << s.dump();
    return ::testing::AssertionSuccess();
}

TEST_P(GnuScreen, EveryCellOfTheTitleAndOfARoundIsOnBlack) {
    s.waitForText(5, 0, " -> RULES :) ");
    EXPECT_TRUE(shows(s, titleLayout()));

    // Space erases the title lines: nothing of them may stay, in any colour.
    s.send(" ");
    BoardView view = BoardView::start(1, nullptr);
    EXPECT_TRUE(shows(s, view.layout()));

    moveTo(s, view, {1, 1});
    EXPECT_TRUE(shows(s, view.layout()));

    // The computer answers at random: whatever it drew is on black, and only
    // the placed mark under the cursor is on grey.
    s.send("\r");
    s.waitFor([&] { return s.text(5, 6, 1) == "X" && s.cell(5, 6).bg == ansi(kMineUnderCursor).bg; },
              "the placed mark");
    s.waitFor([&] { return (s.row(3) + s.row(5) + s.row(7)).find('O') != std::string::npos; },
              "the computer's answer");
    EXPECT_TRUE(onBlackBelowTheLabel(s, {5, 6}));
}

// Screen holds a lone Esc from its terminal while a mouse mode is on in its
// window: the game, told by STY where it runs, leaves the mouse off, and one
// Esc at the title leaves at once. Screen ends with its only window.
TEST_P(GnuScreen, StyKeepsTheMouseOffAndEscLeavesAtOnce) {
    s.waitForText(5, 0, " -> RULES :) ");
    EXPECT_FALSE(s.mouseReporting());
    EXPECT_EQ(s.output().find("\x1b[?1000h"), std::string::npos) << "a mouse mode reached the terminal";
    const auto sent = std::chrono::steady_clock::now();
    s.send("\x1b");
    const e2e::ExitStatus st = s.waitExit();  // bounded: a held Esc never gets there
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_EQ(s.output().find("\x1b[?1000h"), std::string::npos) << "a mouse mode reached the terminal";
}

// The second: 256 colours asked for the usual way; screen's own erase stays
// as it was, and only STY tells where the game runs.
INSTANTIATE_TEST_SUITE_P(Guard, GnuScreen,
                         ::testing::Values(ScreenConfig{"Defaults", ""},
                                           ScreenConfig{"TermXterm256color", "term xterm-256color\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xo_e2e
