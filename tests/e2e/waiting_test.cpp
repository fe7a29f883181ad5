// Waiting for keys, as the game must wait on any system: a lone Esc decided
// by its own short wait, keys after it taken as keys, no CPU while nothing
// comes, and a round played through to the end with arrows and clicks.
//
// The test command runs these once more with poll() answering as macOS's does,
// POLLNVAL at once for a terminal (poll_refuses_terminals.cpp): there a wait
// on the terminal with poll() would never wait.
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "game_screen.h"

namespace xo_e2e {
namespace {

using Clock = std::chrono::steady_clock;
using e2e::Pos;

// The time the process has been on a CPU, user and system, in clock ticks.
long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Past the name in parentheses, which may hold anything, the state is field 3.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string skipped;
    for (int field = 3; field < 14; field++) fields >> skipped;
    long user = -1, system = -1;
    fields >> user >> system;
    return user + system;
}

// Where a cell's mark is on the screen.
Pos at(CellRef c) { return {3 + 2 * c.row, 2 + 4 * c.col}; }

// The terminal reads on meanwhile, and answers the game's status request on
// its way out as a terminal does.
TEST(Waiting, EscAtTheTitleLeavesWithinASecond) {
    e2e::PtySession s(gameOptions());
    waitForTitle(s);
    const auto sent = Clock::now();
    s.send("\x1b");
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_LT(Clock::now() - sent, std::chrono::seconds(1)) << "still running a second after Esc";
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    EXPECT_TRUE(shows(s, titleLayout() + Layout{farewell(11)}));
}

// In a round Esc does nothing; the key that follows 300 ms later still acts,
// as itself and not as Alt with it.
TEST(Waiting, EscThenAKey300MsLaterAreEscAndTheKey) {
    e2e::PtySession s(gameOptions());
    startPlaying(s);
    BoardView view = BoardView::start(1, nullptr);
    const auto sent = Clock::now();
    s.send("\x1b");
    s.waitUntilReading();  // back to a wait without end: the Esc was decided
    EXPECT_TRUE(shows(s, view.layout())) << "after Esc";
    std::this_thread::sleep_until(sent + std::chrono::milliseconds(300));
    s.press("d");
    view.move('d');
    EXPECT_TRUE(shows(s, view.layout())) << "after the key";
    EXPECT_EQ(s.cursor(), kAfterGrid);
}

// Blocked, not polling: not a tick of CPU while nothing comes, on the title
// and in a round after a lone Esc, whose wait is over.
TEST(Waiting, TheCpuStaysIdleWhileNothingComes) {
    e2e::PtySession s(gameOptions());
    waitForTitle(s);
    long before = cpuTicks(s.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(cpuTicks(s.pid()) - before, 0) << "on the title";

    s.press(" ");
    s.send("\x1b");
    s.waitUntilReading();
    before = cpuTicks(s.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(cpuTicks(s.pid()) - before, 0) << "in a round, after Esc";
    s.waitUntilReading();  // and still waiting for a key
}

// The arrows move, a click on another cell moves there, and one on the
// highlighted cell places: the round won on the left column, as the clock
// (kNewYear2026) has the computer answer, then Leave clicked.
TEST(Waiting, AFullRoundWithArrowsAndClicks) {
    e2e::PtySession s(gameOptions(kNewYear2026));
    startPlaying(s);
    BoardView view = BoardView::start(1, nullptr);
    auto place = [&](CellRef mine, const CellRef* theirs) {
        s.click(at(mine).row, at(mine).col);
        view.at(mine) = Look::Mine;
        if (theirs) view.at(*theirs) = Look::Theirs;
    };
    auto arrow = [&](const char* bytes, char key) {
        s.press(bytes);
        view.move(key);
        EXPECT_TRUE(shows(s, view.layout())) << "after the arrow for " << key;
    };

    const CellRef first{1, 0}, second{2, 1};
    place({0, 0}, &first);
    ASSERT_TRUE(shows(s, view.layout()));
    arrow("\x1b[B", 's');
    place({0, 1}, &second);
    ASSERT_TRUE(shows(s, view.layout()));
    arrow("\x1b[C", 'd');
    arrow("\x1b[B", 's');
    s.click(at({0, 2}).row, at({0, 2}).col);  // another cell: the cursor goes there
    while (view.stepTowards({0, 2})) {
    }
    ASSERT_TRUE(shows(s, view.layout()));
    place({0, 2}, nullptr);  // the win; the computer's reply is not drawn
    ASSERT_TRUE(shows(s, view.layout() + resultBlock(Outcome::Win, 1, 0)));

    s.click(14, 21);  // "Leave - Esc"
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    EXPECT_TRUE(shows(s, view.layout() + resultBlock(Outcome::Win, 1, 0) + Layout{farewell(17)}));
}

}  // namespace
}  // namespace xo_e2e
