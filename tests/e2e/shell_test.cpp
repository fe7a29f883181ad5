// The game started from a real bash in the terminal, as a person starts it:
// no click, reply or report meant for the game ends up on bash's command line
// once the game has gone, and bash's job control stops, continues and brings
// it back with the terminal given back and taken again.
//
// The driver watches the game while it runs and bash around it, and waits on
// each of them reading the terminal.
#include <signal.h>

#include <chrono>
#include <thread>

#include "game_screen.h"

namespace xo_e2e {
namespace {

using e2e::Pos;

constexpr const char* kGameName = "x-and-0";  // as /proc names the game's process
constexpr const char* kMouseOn = "\x1b[?1000h";
constexpr const char* kMouseOff = "\x1b[?1000l";
constexpr const char* kStatusRequest = "\x1b[5n";
// A press and a release on the L of |LEAVE - Esc|, row 2 of the title.
constexpr const char* kClickOnLeave = "\x1b[<0;23;3M\x1b[<0;23;3m";

// A bash of its own, without any startup file or history, its prompt "$ ".
// The game's clock stands still as in the other tests, which it inherits.
class Shell : public ::testing::Test {
protected:
    Shell() : Shell(options()) {}
    explicit Shell(e2e::Options o) : s(std::move(o)) {}

    static e2e::Options options() {
        e2e::Options o = gameOptions();
        // Its prompt and its echo go to standard error, which is the terminal's
        // too; the prompts are set before, as bash without -i drops them.
        o.argv = {XO_BASH, "-c", "export PS1='$ ' PS2='> '; exec " XO_BASH " --norc --noprofile -i 2>&1"};
        o.env.insert(o.env.end(), {"PROMPT_COMMAND=", "HISTFILE=/dev/null", "TERM=xterm", "STY=", "TMUX="});
        return o;
    }

    void SetUp() override {
        s.waitUntilReading();
        ASSERT_EQ(s.row(0).substr(0, 2), "$ ") << s.dump();
    }

    // Types the game's command and follows the game to its title; its pid.
    pid_t startGame() {
        s.send(buildsGame().command.front() + "\r");
        const pid_t game = s.follow(kGameName);
        waitForTitle(s);
        return game;
    }

    // The game has gone and bash waits at its prompt, with nothing after it.
    ::testing::AssertionResult backAtACleanPrompt() {
        s.waitFollowedEnded();
        s.unfollow();
        s.waitUntilReading();
        const Pos at = s.cursor();
        if (s.text(at.row, 0, s.cols()) != "$ " + std::string(size_t(s.cols() - 2), ' ') || at.col != 2)
            return ::testing::AssertionFailure() << "bash's command line holds something\n" << s.dump();
        // And bash runs what is typed next as it is: nothing waits before it.
        s.press("echo \"[$((6*7))]\"\r");
        if (s.text(at.row + 1, 0, 5) != "[42] ")
            return ::testing::AssertionFailure() << "a command typed after it did not run as typed\n"
                                                 << s.dump();
        return ::testing::AssertionSuccess();
    }

    e2e::PtySession s;
};

// A press on LEAVE, and its release 30 ms later as a slow hand makes it.
TEST_F(Shell, AClickOnLeaveLeavesNothingForBash) {
    startGame();
    ASSERT_TRUE(s.mouseReporting());
    s.send("\x1b[<0;23;3M");  // the L of |LEAVE - Esc|, row 2
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    s.send("\x1b[<0;23;3m");
    EXPECT_TRUE(backAtACleanPrompt());
    EXPECT_FALSE(s.mouseReporting());
}

// Wins the first round with clicks alone (as the prompt tests of the mouse
// do), then double clicks on Leave: the first click leaves, and the second
// comes while the game, held up by a terminal slow to take its last screen,
// has not yet given the terminal back.
TEST_F(Shell, ADoubleClickOnLeaveLeavesNothingForBash) {
    startGame();
    s.press(" ", 0, 2, " ROUND 1 ");
    const Pos cells[] = {
        {3, 2}, {5, 2}, {5, 2}, {7, 2}, {7, 2}};  // top left placed, then down the left column
    for (Pos p : cells) s.click(p.row, p.col);
    s.waitForText(14, 21, "Leave - Esc");
    const std::string click = "\x1b[<0;22;15M\x1b[<0;22;15m";
    s.holdOutput(true);
    s.send(click);
    s.waitUntilWriteBlocks();
    s.send(click);
    s.holdOutput(false);
    EXPECT_TRUE(backAtACleanPrompt());
    EXPECT_FALSE(s.mouseReporting());
}

// A terminal that sends two more clicks on LEAVE before it has read the
// mouse off, as VTE does with a fast double click: they come before its
// answer to the game's status request, and go with everything before it.
class ShellWithClicksBeforeTheAnswer : public Shell {
protected:
    ShellWithClicksBeforeTheAnswer() : Shell(withClicks()) {}
    static e2e::Options withClicks() {
        e2e::Options o = options();
        o.beforeStatusAnswer = std::string(kClickOnLeave) + kClickOnLeave;
        return o;
    }
};

TEST_F(ShellWithClicksBeforeTheAnswer, NothingReachesBash) {
    startGame();
    s.send(kClickOnLeave);
    EXPECT_TRUE(backAtACleanPrompt());
    EXPECT_NE(s.output().find(kStatusRequest), std::string::npos) << "the game never asked";
    EXPECT_FALSE(s.mouseReporting());
}

// Ctrl+Z, `bg` and `fg`, twice, then once more with a SIGCONT from bash's
// `kill` in place of `bg`. Continued in the background, the game stops again
// at once and draws nothing; `fg`, which continues only a stopped job, then
// brings it back in game mode with its screen whole, and keys act.
TEST_F(Shell, CtrlZBgAndFgBringTheGameBack) {
    const pid_t game = startGame();
    s.press(" ", 0, 2, " ROUND 1 ");
    BoardView view = BoardView::start(1, nullptr);
    for (const char* continuing : {"bg\r", "bg\r", "kill -CONT %1\r"}) {
        SCOPED_TRACE(continuing);
        s.send("\x1a");
        s.waitFollowedStopped();
        s.unfollow();
        s.waitUntilReading();  // bash, at its prompt again
        const size_t stoppedAt = s.output().size();
        s.press(continuing);  // bash has continued the game when it reads again
        ASSERT_EQ(s.follow(kGameName), game);
        s.waitFollowedStopped();  // again, by itself
        const std::string meanwhile = s.output().substr(stoppedAt);
        EXPECT_EQ(meanwhile.find("ROUND"), std::string::npos) << "drawn in the background";
        EXPECT_EQ(meanwhile.find(kMouseOn), std::string::npos) << "the mouse on in the background";

        s.send("fg\r");
        s.waitUntilReading();  // the game, waiting for its keys again
        EXPECT_TRUE(inGameModes(s.modes(), s.initialModes())) << "after fg";
        EXPECT_TRUE(shows(s, view.layout())) << "after fg";
        EXPECT_TRUE(s.mouseReporting()) << "after fg";
        s.press("s");
        view.move('s');
        EXPECT_TRUE(shows(s, view.layout())) << "s after fg";
        if (HasFailure()) break;
    }
    s.send("\x03");
    s.waitFollowedEnded();
}

// SIGTTOU and SIGTTIN stop the game as Ctrl+Z does: the terminal comes back to
// bash with the mouse off, and `fg` brings the game back whole.
class ShellStop : public Shell, public ::testing::WithParamInterface<int> {};

TEST_P(ShellStop, GivesTheTerminalBackAndFgTakesItAgain) {
    const pid_t game = startGame();
    ASSERT_TRUE(s.mouseReporting());
    s.signal(GetParam());
    s.waitFollowedStopped();
    s.unfollow();
    s.waitUntilReading();  // bash, at its prompt again
    EXPECT_NE(s.dump().find("Stopped"), std::string::npos) << s.dump();
    EXPECT_FALSE(s.mouseReporting()) << "while stopped";
    EXPECT_GT(s.output().rfind(kMouseOff), s.output().rfind(kMouseOn)) << "while stopped";

    EXPECT_EQ(s.follow(kGameName), game);
    s.send("fg\r");
    s.waitUntilReading();  // the game, back at its title
    EXPECT_TRUE(shows(s, titleLayout()));
    EXPECT_TRUE(inGameModes(s.modes(), s.initialModes())) << "after fg";
    EXPECT_TRUE(s.mouseReporting()) << "after fg";

    s.send("\x1b");
    EXPECT_TRUE(backAtACleanPrompt());
    EXPECT_FALSE(s.mouseReporting());
}

INSTANTIATE_TEST_SUITE_P(JobControl, ShellStop, ::testing::Values(SIGTTOU, SIGTTIN),
                         [](const auto& info) { return info.param == SIGTTOU ? "Sigttou" : "Sigttin"; });

}  // namespace
}  // namespace xo_e2e
