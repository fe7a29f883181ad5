// The driver's own promises, checked against a small program of ours: if
// these break, every game test built on them would pass or fail by chance.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <functional>

#include "pty_session.h"

namespace {

e2e::Options probe() {
    e2e::Options o;
    o.argv = {XO_PTY_PROBE};
    return o;
}

TEST(PtySession, PressReturnsOnlyOnceASlowProgramHasAnswered) {
    e2e::PtySession s(probe());
    s.waitUntilReading();
    EXPECT_EQ(s.text(0, 0, 5), "probe");
    for (const char* key : {"a", "b"}) {
        s.press(key);
        EXPECT_EQ(s.text(1, 0, 6), std::string("key:") + (key[0] == 'a' ? "61" : "62")) << s.dump();
    }
}

TEST(PtySession, WaitsOutTheEscapeTimeoutAndKeepsSequencesWhole) {
    e2e::PtySession s(probe());
    s.press("\x1b");
    EXPECT_EQ(s.text(1, 0, 6), "key:1b");
    s.press("\x1b[A");
    EXPECT_EQ(s.text(1, 0, 10), "key:1b5b41");
}

TEST(PtySession, ReportsColoursExitStatusAndRestoredModes) {
    e2e::PtySession s(probe());
    s.waitUntilReading();
    EXPECT_FALSE(e2e::sameModes(s.modes(), s.initialModes()));
    e2e::Cell c = s.cell(0, 0);
    EXPECT_EQ(c.ch, "p");
    EXPECT_EQ(c.fg, 9);                               // SGR 91: bright red
    EXPECT_EQ(c.bg, 0);                               // SGR 40: black, not the default colour
    EXPECT_EQ(s.cell(0, 5).bg, e2e::kDefaultColour);  // after SGR 0
    s.send("q");
    e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 3) << st.describe();
    EXPECT_TRUE(e2e::sameModes(s.modes(), s.initialModes()));
    EXPECT_EQ(s.text(1, 0, 6), "key:71");
}

TEST(PtySession, ScreenSyncWaitsForTheExpectedText) {
    e2e::Options o = probe();
    o.sync = e2e::Sync::Screen;
    e2e::PtySession s(o);
    s.waitForText(0, 0, "probe");
    s.press("z", 1, 0, "key:7a");
    s.send("q");
    EXPECT_EQ(s.waitExit().code, 3);
}

TEST(PtySession, TellsAStoppedProgramAndOneWaitingOnTheClock) {
    e2e::PtySession s(probe());
    EXPECT_FALSE(s.waitUntilReadingOrStopped());
    s.signal(SIGSTOP);
    // The stop lands when the kernel delivers it, after signal() returns.
    ASSERT_EQ(s.waitStopped(), SIGSTOP);
    EXPECT_TRUE(s.waitUntilReadingOrStopped());
    s.signal(SIGCONT);
    // Continued without a handler of its own, the probe sleeps on in a
    // restarted system call, which the driver cannot read: a key wakes it.
    s.send("x");
    s.waitForText(1, 0, "key:78");
    EXPECT_FALSE(s.waitUntilReadingOrStopped());
    // The probe waits 50 ms after an Esc for more; stopped there, it stays there.
    s.send("\x1b");
    ASSERT_TRUE(s.waitUntilWaitingOnTheClock());
    s.signal(SIGSTOP);
    EXPECT_EQ(s.waitStopped(), SIGSTOP);
    s.send("[A");
    s.signal(SIGCONT);
    s.waitUntilReading();
    EXPECT_EQ(s.text(1, 0, 10), "key:1b5b41");
}

// The preload that makes poll() answer as macOS's does, POLLNVAL at once for a
// terminal (poll_refuses_terminals.cpp), bites: the probe, which waits with
// poll as the game once did, blocks in read() instead, so that a lone Esc is
// never decided and the key after it is taken into it.
TEST(PtySession, PollAsMacOsAnswersItLosesAPollingProgramsLoneEsc) {
    e2e::Options o = probe();
    o.env = {std::string("LD_PRELOAD=") + XO_POLL_REFUSES_TERMINALS};
    e2e::PtySession s(o);
    s.waitUntilReading();
    EXPECT_EQ(s.text(0, 0, 5), "probe");
    for (const char* key : {"\x1b", "x"}) {
        s.press(key);
        EXPECT_EQ(s.row(1), std::string(80, ' ')) << "after " << ::testing::PrintToString(std::string(key));
    }
}

// The environment the driver promises, seen from inside by a shell.
struct Setting {
    const char* name;
    std::function<void(e2e::Options&)> set;
    const char* script;  // prints what the test expects on row 0
    const char* shows;
};

class Environment : public ::testing::TestWithParam<Setting> {};

TEST_P(Environment, IsWhatTheProgramFinds) {
    const Setting& c = GetParam();
    e2e::Options o;
    o.argv = {"/bin/sh", "-c", c.script};
    c.set(o);
    e2e::PtySession s(o);
    e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe() << " " << s.stderrText();
    EXPECT_EQ(s.text(0, 0, int(std::strlen(c.shows))), c.shows) << s.dump();
}

const char* const kSessionScript =
    "read -r pid name state ppid pgrp sid rest < /proc/$$/stat; "
    "[ $sid = $$ ] && echo leader || echo member";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    PtySession, Environment,
    ::testing::Values(
        Setting{"ByDefaultAMemberOfTheSession", [](e2e::Options&) {}, kSessionScript, "member"},
        Setting{"SessionLeader", [](e2e::Options& o) { o.sessionLeader = true; }, kSessionScript, "leader"},
        Setting{"ClosedStdin", [](e2e::Options& o) { o.closedStdin = true; },
                "[ -e /proc/$$/fd/0 ] && echo open || echo closed", "closed"},
        Setting{"NonBlocking", [](e2e::Options& o) { o.nonBlocking = true; },
                "while read -r k v; do [ $k = flags: ] && [ $((0$v & 04000)) -ne 0 ] && echo nonblock; "
                "done < /proc/$$/fdinfo/1; true", "nonblock"},
        Setting{"OpenFilesLimit", [](e2e::Options& o) { o.openFilesLimit = 5; }, "ulimit -n", "5"},
        Setting{"TakenBelow", [](e2e::Options& o) { o.takenBelow = 10; },
                "for fd in 3 4 5 6 7 8 9; do [ -e /proc/$$/fd/$fd ] || exit 1; done; echo taken", "taken"},
        Setting{"SetModes", [](e2e::Options& o) { o.setModes = [](termios& t) { t.c_iflag |= IGNCR; }; },
                "stty -a | grep -q -- ' igncr' && echo igncr", "igncr"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
