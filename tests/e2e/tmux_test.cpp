// The game in a tmux pane: tmux passes the game's mouse mode on to the
// terminal, and a click back to the game. Tmux sits between the game and the
// driver, so the test waits on what the screen shows, bounded.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "game_screen.h"

namespace xo_e2e {
namespace {

// A tmux server of our own, on a socket in a folder of our own, without any
// configuration file and without a status line; killed at the end whatever happened.
class Tmux : public ::testing::Test {
protected:
    static e2e::Options options(const std::string& socket) {
        e2e::Options o;
        o.argv = {XO_TMUX, "-S", socket, "-f", "/dev/null", "new-session", "-x", "80", "-y", "24"};
        std::string command;
        for (const std::string& word : gameOptions().argv)
            command += word + " ";  // the game, its clock not frozen
        o.argv.insert(o.argv.end(), {command, ";", "set-option", "-g", "status", "off"});
        // A terminal of 16 colours or more, or tmux shows a bright colour as a bold one.
        o.env = {"TERM=xterm-256color", "TMUX="};
        o.sync = e2e::Sync::Screen;
        return o;
    }
    static std::string makeDir() {
        std::string dir = ::testing::TempDir() + "xo-tmux-XXXXXX";
        if (!mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
        return dir;
    }
    void TearDown() override {
        std::system((XO_TMUX " -S " + socket + " kill-server >/dev/null 2>&1").c_str());
        std::filesystem::remove_all(dir);
    }

    std::string dir = makeDir();
    std::string socket = dir + "/socket";
    e2e::PtySession s{options(socket)};
};

TEST_F(Tmux, AClickOnACellMovesTheCursorThere) {
    s.waitForText(5, 0, " -> RULES :) ");
    s.send(" ");
    s.waitForText(0, 2, " ROUND 1 ");
    s.waitFor([&] { return s.mouseReporting(); }, "mouse reporting");
    BoardView view = BoardView::start(1, nullptr);
    s.click(5, 10);  // the middle row's right cell
    while (view.stepTowards({2, 1})) {
    }
    EXPECT_TRUE(shows(s, view.layout(), kAfterGrid)) << "the highlighted cell and its X moved there";

    s.click(5, 10);  // and placed there, in the colours of a placed mark under the cursor
    const Colours placed = ansi(kMineUnderCursor);
    try {
        s.waitFor([&] { return s.cell(5, 10).bg == placed.bg; }, "the X placed");
    } catch (const std::runtime_error&) {
        // the check below says what is there
    }
    const e2e::Cell cell = s.cell(5, 10);
    EXPECT_TRUE(cell.ch == "X" && cell.fg == placed.fg && cell.bg == placed.bg)
        << "'" << cell.ch << "' fg " << cell.fg << " bg " << cell.bg << "\n"
        << s.dump();
}

}  // namespace
}  // namespace xo_e2e
