// The driver's own promises, checked against a small program of ours: if
// these break, every game test built on them would pass or fail by chance.
#include <gtest/gtest.h>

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

}  // namespace
