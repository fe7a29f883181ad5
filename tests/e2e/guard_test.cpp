// The terminal guard: however the game ends or is interrupted, and whatever an
// earlier program left behind, the terminal comes back as it was found.
//
// Every way out but the farewell leaves the modes found, the colours reset and
// the caret at column 0 of the row below the drawing (row 9 for the title or a
// round), where the shell's "Terminated" or the game's message then appears.
#include <signal.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "game_screen.h"

namespace xo_e2e {
namespace {

using e2e::Pos;

// The game with a library preloaded that raises `sig` once, at a point of its
// handling of the terminal that `at` names (see raise_at_tcsetattr.cpp): a
// race with another signal played in the one order that matters.
e2e::Options raisingAt(const char* at, int sig) {
    e2e::Options o = gameOptions();
    // Next to whatever else the game is run with.
    const auto preload = std::find_if(
        o.env.begin(), o.env.end(), [](const std::string& var) { return var.rfind("LD_PRELOAD=", 0) == 0; });
    if (preload != o.env.end())
        *preload += std::string(":") + XO_RAISE_AT_TCSETATTR;
    else
        o.env.push_back(std::string("LD_PRELOAD=") + XO_RAISE_AT_TCSETATTR);
    o.env.insert(o.env.end(), {std::string("XO_RAISE_AT=") + at, "XO_RAISE_SIGNAL=" + std::to_string(sig)});
    return o;
}

// Game mode, including what an earlier program may have left set.
::testing::AssertionResult inFullGameModes(e2e::PtySession& s) {
    const termios now = s.modes();
    if (now.c_iflag & (IGNCR | INLCR)) return ::testing::AssertionFailure() << "IGNCR or INLCR left on";
    return inGameModes(now, s.initialModes());
}

// ---- signals whose default action ends the process -----------------------

// One handler takes them all: it leaves, then delivers the signal again under
// its default action. What differs is that action, an end or an end with a
// core dump, and for the real-time signals the range their handler is set up
// in. SIGPIPE is not among them: the game ignores it and meets a closed output
// as a failed write. SIGKILL cannot be caught.
struct Ending {
    const char* name;
    int sig;
};

std::vector<Ending> endings() {
    std::vector<Ending> e = {{"Sigterm", SIGTERM}, {"SigquitDumpsCore", SIGQUIT}};
#ifdef SIGRTMIN
    e.push_back({"RealTime", SIGRTMIN});
#endif
    return e;
}

class TerminatingSignal : public ::testing::TestWithParam<Ending> {};

TEST_P(TerminatingSignal, EndsTheGameWithTheTerminalAsFound) {
    const int sig = GetParam().sig;
    e2e::PtySession s(gameOptions());
    startPlaying(s);
    s.signal(sig);
    EXPECT_TRUE(endedBy(s.waitExit(), sig));
    EXPECT_TRUE(leftAsFound(s, kBelowDrawing));
    EXPECT_EQ(s.text(2, 0, 13), "+---+---+---+") << "the drawing stays";
}

INSTANTIATE_TEST_SUITE_P(Guard, TerminatingSignal, ::testing::ValuesIn(endings()),
                         [](const auto& info) { return std::string(info.param.name); });

// `nohup x-and-0`: a signal ignored by whoever started the game stays ignored.
TEST(Guard, ASignalIgnoredAtTheStartStaysIgnored) {
    e2e::Options o = gameOptions();
    o.argv.insert(o.argv.begin(), {"/bin/sh", "-c", "trap '' HUP; exec \"$@\"", "sh"});
    e2e::PtySession s(o);
    startPlaying(s);
    s.signal(SIGHUP);
    // An ignored signal wakes nobody: the key after it is what the game wakes for.
    s.send("d");
    s.waitUntilReading();
    ASSERT_TRUE(s.running());
    EXPECT_EQ(s.text(3, 6, 1), "X") << s.dump();
    EXPECT_TRUE(inFullGameModes(s));
    s.send("\x03");
    EXPECT_TRUE(endedBy(s.waitExit(), SIGINT));
    EXPECT_TRUE(leftAsFound(s, kBelowDrawing));
}

// ---- the caret after ways out that print something -----------------------

enum class Way { CtrlC, Sigterm, InputClosed };

struct WayOut {
    const char* name;
    Way way;
    int rows;  // the terminal's height
    Pos caret;
};

class Caret : public ::testing::TestWithParam<WayOut> {};

TEST_P(Caret, GoesBelowTheDrawing) {
    const WayOut& w = GetParam();
    e2e::Options o = gameOptions();
    o.rows = w.rows;
    o.stdinFromPipe = w.way == Way::InputClosed;
    e2e::PtySession s(o);
    startPlaying(s);
    if (w.way == Way::CtrlC) s.send("\x03");
    if (w.way == Way::Sigterm) s.signal(SIGTERM);
    if (w.way == Way::InputClosed) s.closeInputPipe();
    const e2e::ExitStatus st = s.waitExit();
    if (w.way == Way::InputClosed) {
        EXPECT_TRUE(st.exited && st.code == 1) << st.describe();
        EXPECT_EQ(s.stderrText(), "x-and-0: input closed\n");
    } else {
        EXPECT_TRUE(endedBy(st, w.way == Way::CtrlC ? SIGINT : SIGTERM));
    }
    EXPECT_TRUE(leftAsFound(s, w.caret));
    // The caret's row holds nothing drawn, even when the drawing fills the terminal.
    EXPECT_EQ(s.row(w.caret.row), std::string(size_t(s.cols()), ' '));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Guard, Caret,
    ::testing::Values(
        WayOut{"CtrlC", Way::CtrlC, 24, kBelowDrawing},
        WayOut{"Sigterm", Way::Sigterm, 24, kBelowDrawing},
        WayOut{"InputClosed", Way::InputClosed, 24, kBelowDrawing},
        // The drawing reaches the bottom row: the terminal scrolls one line.
        WayOut{"SigtermInAShortTerminal", Way::Sigterm, 8, {7, 0}},
        WayOut{"InputClosedInAShortTerminal", Way::InputClosed, 8, {7, 0}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- stop and continue ---------------------------------------------------

// In a tmux pane, `xterm -e` or `ssh -t`, the game leads its session, its
// process group is orphaned, and the kernel discards Ctrl+Z: the game must
// carry on in game mode rather than with echo and line mode on.
TEST(Guard, CtrlZWhenTheStopIsDiscardedKeepsGameMode) {
    e2e::Options o = gameOptions();
    o.sessionLeader = true;
    e2e::PtySession s(o);
    startPlaying(s);
    s.press("\x1a");
    EXPECT_TRUE(s.running());
    EXPECT_TRUE(inFullGameModes(s));
    s.press("d");  // a key acts at once, unechoed
    EXPECT_EQ(s.text(3, 6, 1), "X") << s.dump();
    EXPECT_EQ(s.text(3, 2, 1), " ") << s.dump();
    s.send("\x03");
    EXPECT_TRUE(endedBy(s.waitExit(), SIGINT));
    EXPECT_TRUE(leftAsFound(s, kBelowDrawing));
}

// `fg` just as Ctrl+Z has put the terminal back, before the game has stopped:
// the SIGCONT must not bring game mode back before the stop, or the game
// stops in game mode and the shell gets a terminal without echo. The SIGCONT
// comes at that very point, from the game's own restore.
TEST(Guard, CtrlZWithSigcontBeforeTheStopStopsAsFound) {
    e2e::PtySession s(raisingAt("after-restore", SIGCONT));
    startPlaying(s);
    s.send("\x1a");
    ASSERT_EQ(s.waitStopped(), SIGTSTP);
    EXPECT_TRUE(sameModes(s.modes(), s.initialModes())) << "stopped in game mode";
    s.signal(SIGCONT);
    s.waitUntilReading();
    EXPECT_TRUE(inFullGameModes(s)) << "continued";
    s.press("d");
    EXPECT_EQ(s.text(3, 6, 1), "X") << s.dump();
    s.send("\x03");
    EXPECT_TRUE(endedBy(s.waitExit(), SIGINT));
    EXPECT_TRUE(leftAsFound(s, kBelowDrawing));
}

// A SIGCONT while the game leaves must not put game mode back. It comes just
// after the game has put the terminal back, on the way out by a signal and on
// the ordinary one.
struct Leaving {
    const char* name;
    bool bySignal;  // SIGTERM, else Esc on the title
};

class SigcontDuringExit : public ::testing::TestWithParam<Leaving> {};

TEST_P(SigcontDuringExit, NeverBringsGameModeBack) {
    e2e::PtySession s(raisingAt("after-restore", SIGCONT));
    waitForTitle(s);
    if (GetParam().bySignal)
        s.signal(SIGTERM);
    else
        s.send("\x1b");
    const e2e::ExitStatus st = s.waitExit();
    if (GetParam().bySignal) {
        EXPECT_TRUE(endedBy(st, SIGTERM));
        EXPECT_TRUE(leftAsFound(s, kBelowDrawing));
    } else {
        EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
        EXPECT_TRUE(sameModes(s.modes(), s.initialModes())) << "left in game mode";
    }
}

INSTANTIATE_TEST_SUITE_P(Guard, SigcontDuringExit,
                         ::testing::Values(Leaving{"Sigterm", true}, Leaving{"EscOnTheTitle", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a terminal that has stopped reading ---------------------------------

class StalledOutput : public ::testing::TestWithParam<int> {};

std::string signalName(int sig) { return sigabbrev_np(sig); }

// The game is blocked writing a frame that nobody reads (a stalled connection)
// when a signal comes: it still ends at once with the modes restored, and once
// the terminal reads again the colours are reset and the caret is below.
TEST_P(StalledOutput, ASignalStillEndsTheGame) {
    const int sig = GetParam();
    e2e::Options o = gameOptions();
    // Every blank painted, in a terminal this big: far more than a pty holds.
    o.rows = 200;
    o.cols = 500;
    o.env.insert(o.env.end(), {"TERM=xo-no-such-terminal", "STY="});
    e2e::PtySession s(o);
    s.waitUntilWriteBlocks();
    s.signal(sig);
    ASSERT_TRUE(s.endsWithin(std::chrono::seconds(2))) << "still running 2 s after the signal";
    EXPECT_TRUE(sameModes(s.modes(), s.initialModes())) << "before the terminal read anything";
    EXPECT_TRUE(endedBy(s.waitExit(), sig));
    EXPECT_TRUE(leftAsFound(s, kBelowDrawing));
}

INSTANTIATE_TEST_SUITE_P(Guard, StalledOutput, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return signalName(info.param); });

// ---- a signal between a change of modes and its record -------------------

struct Window {
    const char* name;
    const char* at;  // around the tcsetattr that enters game mode
    int sig;
};

class ModeChange : public ::testing::TestWithParam<Window> {};

TEST_P(ModeChange, ASignalAroundItStillRestoresTheModes) {
    const Window& w = GetParam();
    e2e::PtySession s(raisingAt(w.at, w.sig));
    EXPECT_TRUE(endedBy(s.waitExit(), w.sig));
    EXPECT_EQ(s.stderrText(), "");
    EXPECT_TRUE(leftAsFound(s, {0, 0}));  // before anything is drawn
}

INSTANTIATE_TEST_SUITE_P(Guard, ModeChange,
                         ::testing::Values(Window{"SigintJustBefore", "before", SIGINT},
                                           Window{"SigintJustAfter", "after", SIGINT},
                                           Window{"SigtermJustAfter", "after", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what an earlier program may leave behind ----------------------------

struct Environment {
    const char* name;
    std::function<void(e2e::Options&)> set;
    std::string message;  // on standard error
    Pos caret;
};

class HostileStart : public ::testing::TestWithParam<Environment> {};

// Ends at once with a clear message and status 1, never a hang.
TEST_P(HostileStart, EndsWithAMessage) {
    const Environment& env = GetParam();
#ifdef XO_SANITIZED
    // The sanitizers' runtime makes pipes of its own to check memory, and a
    // vptr check at start then fails for want of descriptors.
    if (std::string(env.name) == "NoDescriptorForTheWakePipe")
        GTEST_SKIP() << "no descriptors for the sanitizers";
#endif
    e2e::Options o = gameOptions();
    env.set(o);
    e2e::PtySession s(o);
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 1) << st.describe();
    EXPECT_NE(s.stderrText().find(env.message), std::string::npos) << s.stderrText();
    EXPECT_TRUE(leftAsFound(s, env.caret));
    if (o.output != e2e::Output::Terminal) {
        EXPECT_EQ(s.outputBytes(), 0u) << "drawn on the terminal";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Guard, HostileStart,
    ::testing::Values(
        // `x-and-0 <&-`: the title shows, then the input is found empty.
        Environment{"StandardInputClosed", [](e2e::Options& o) { o.closedStdin = true; },
                    "x-and-0: input closed\n", kBelowDrawing},
        // `ulimit -n 4`: no descriptors left for the pipe that signals wake the game by.
        Environment{"NoDescriptorForTheWakePipe", [](e2e::Options& o) { o.openFilesLimit = 4; },
                    "x-and-0: cannot watch for signals: ", {0, 0}},
        // Started with every descriptor below FD_SETSIZE taken: the key reader
        // could not wait on the wake-up pipe with select(), and says so.
        Environment{"EveryDescriptorBelowFdSetSizeTaken",
                    [](e2e::Options& o) {
                        o.openFilesLimit = FD_SETSIZE + 64;
                        o.takenBelow = FD_SETSIZE;
                    },
                    "x-and-0: cannot watch for signals: descriptor " + std::to_string(FD_SETSIZE) +
                        " is beyond select()'s FD_SETSIZE (" + std::to_string(FD_SETSIZE) + ")\n",
                    {0, 0}},
        // `x-and-0 >&-`: nothing could be shown, so nothing is done. Run without
        // a preload, which could open a file of its own before the game starts and
        // so fill the closed descriptor.
        Environment{"StandardOutputClosed",
                    [](e2e::Options& o) {
                        o.output = e2e::Output::Closed;
                        o.env.clear();
                    },
                    "x-and-0: output closed\n", {0, 0}},
        // `x-and-0 >/dev/full`: the reason is named.
        Environment{"StandardOutputFull", [](e2e::Options& o) { o.output = e2e::Output::Full; },
                    "x-and-0: output failed: No space left on device\n", {0, 0}},
        // `x-and-0 | head -c0`, or a dropped connection.
        Environment{"ReaderOfTheOutputGone", [](e2e::Options& o) { o.output = e2e::Output::ReaderGone; },
                    "x-and-0: output closed\n", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Guard, StandardInputClosedStillShowsTheTitle) {
    e2e::Options o = gameOptions();
    o.closedStdin = true;
    e2e::PtySession s(o);
    s.waitExit();
    EXPECT_TRUE(shows(s, titleLayout()));
}

// A terminal left non-blocking: a full terminal is waited out, not taken for a
// closed one. Output is held back as by Ctrl+S while the game answers a key.
TEST(Guard, NonBlockingTerminalWithOutputHeldBack) {
    e2e::Options o = gameOptions();
    o.nonBlocking = true;
    e2e::PtySession s(o);
    waitForTitle(s);
    s.holdOutput(true);
    s.press(" ");  // the game now waits for the terminal to take its frame
    EXPECT_TRUE(s.running()) << s.stderrText();
    s.holdOutput(false);
    s.waitForText(0, 2, " ROUND 1 ");
    s.press("d");
    EXPECT_EQ(s.text(3, 6, 1), "X") << s.dump();
    s.send("\x03");
    EXPECT_TRUE(endedBy(s.waitExit(), SIGINT));
    EXPECT_EQ(s.stderrText(), "");
    EXPECT_TRUE(leftAsFound(s, kBelowDrawing));
}

// `stty ocrnl` before the game: a carriage return must still take the caret
// to column 0, or every row drawn after one lands a row too low.
TEST(Guard, LeftoverOcrnlStillDrawsInPlace) {
    e2e::Options o = gameOptions();
    o.setModes = [](termios& t) { t.c_oflag |= OPOST | OCRNL; };
    e2e::PtySession s(o);
    ASSERT_TRUE(s.initialModes().c_oflag & OCRNL);
    waitForTitle(s);
    EXPECT_TRUE(shows(s, titleLayout()));
    BoardView view = BoardView::start(1, nullptr);
    s.press(" ");
    EXPECT_TRUE(shows(s, view.layout()));
    s.send("\x03");
    EXPECT_TRUE(endedBy(s.waitExit(), SIGINT));
    EXPECT_TRUE(leftAsFound(s, kBelowDrawing));
}

class LeftoverInputModes : public ::testing::TestWithParam<tcflag_t> {};

// `stty igncr` (or inlcr) before the game: Enter still places a mark, and the
// flag is back afterwards.
TEST_P(LeftoverInputModes, EnterStillArrives) {
    const tcflag_t flag = GetParam();
    e2e::Options o = gameOptions();
    o.setModes = [flag](termios& t) { t.c_iflag |= flag; };
    e2e::PtySession s(o);
    ASSERT_TRUE(s.initialModes().c_iflag & flag);
    startPlaying(s);
    EXPECT_TRUE(inFullGameModes(s));
    s.press("\r");
    EXPECT_EQ(s.text(3, 2, 1), "X") << s.dump();
    EXPECT_EQ(s.cell(3, 2).fg, ansi(kMineUnderCursor).fg) << "placed for good";
    s.send("\x03");
    EXPECT_TRUE(endedBy(s.waitExit(), SIGINT));
    EXPECT_TRUE(leftAsFound(s, kBelowDrawing));
}

INSTANTIATE_TEST_SUITE_P(Guard, LeftoverInputModes, ::testing::Values(IGNCR, INLCR, IGNCR | INLCR),
                         [](const auto& info) {
                             return std::string(info.param & IGNCR ? "Igncr" : "") +
                                    (info.param & INLCR ? "Inlcr" : "");
                         });

// ---- keys when the game is slow ------------------------------------------

// The game has read the Esc of an arrow and would wait the few milliseconds
// that tell it from a lone Esc, when it is held up (here: writing a frame the
// terminal does not take) while the rest of the arrow arrives and the wait
// runs out. The arrow is still an arrow, found waiting once the game reads
// again. A `d` read with the Esc has the game draw just then.
TEST(Guard, ArrowCutByAHeldUpFrameIsNoEsc) {
    e2e::PtySession s(gameOptions());
    startPlaying(s);
    s.holdOutput(true);
    s.send("d\x1b");
    s.waitUntilWriteBlocks();
    s.send("[B");
    // The stall itself: the Esc's wait runs out meanwhile, whatever the load.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * 50));
    s.holdOutput(false);
    s.waitUntilReading();
    BoardView view = BoardView::start(1, nullptr);
    view.move('d');
    view.move('s');
    EXPECT_TRUE(shows(s, view.layout())) << "the arrow down was lost";
    s.send("\x03");
    EXPECT_TRUE(endedBy(s.waitExit(), SIGINT));
    EXPECT_TRUE(leftAsFound(s, kBelowDrawing));
}

// A terminal that never answers the game's status request on the way out:
// the game waits for the answer no longer than its bound, then leaves all the same.
TEST(Guard, ATerminalThatNeverAnswersCostsTheBoundAtMost) {
    e2e::Options o = gameOptions();
    o.answersStatus = false;
    e2e::PtySession s(o);
    waitForTitle(s);
    const auto sent = std::chrono::steady_clock::now();
    s.send("\x1b");
    ASSERT_TRUE(s.endsWithin(std::chrono::seconds(1))) << "still running 1 s after Esc";
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(200)) << "it did not wait";
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    EXPECT_NE(s.output().find("\x1b[5n"), std::string::npos) << "it did not ask";
    EXPECT_TRUE(sameModes(s.modes(), s.initialModes()));
}

// Where the mouse never reported (--no-mouse), there is nothing late to wait
// for, and nothing is asked: an answer slower than the bound would reach the shell.
TEST(Guard, WithoutTheMouseNoStatusIsAsked) {
    e2e::Options o = gameOptions();
    o.argv.push_back("--no-mouse");
    o.answersStatus = false;
    e2e::PtySession s(o);
    waitForTitle(s);
    s.send("\x1b");
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    EXPECT_EQ(s.output().find("\x1b[5n"), std::string::npos) << "it asked";
    EXPECT_TRUE(sameModes(s.modes(), s.initialModes()));
}

}  // namespace
}  // namespace xo_e2e
