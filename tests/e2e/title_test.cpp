// The title screen, leaving it, and the terminal the game leaves behind.
#include <signal.h>

#include "game_screen.h"

namespace xo_e2e {
namespace {

using e2e::Pos;

class Title : public ::testing::Test {
protected:
    void SetUp() override { waitForTitle(s); }
    e2e::PtySession s{gameOptions()};
};

TEST_F(Title, ShowsEveryCharacterInItsColoursAndWaitsAfterThePlaceLine) {
    EXPECT_TRUE(shows(s, titleLayout()));
    EXPECT_EQ(s.cursor(), (Pos{8, 23}));
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_TRUE(inGameModes(s.modes(), s.initialModes()));
}

TEST_F(Title, EscSaysGoodbyeBelowTheRulesAndEndsWithZero) {
    s.send("\x1b");
    e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    Layout expected = titleLayout();
    expected.push_back(farewell(11));
    EXPECT_TRUE(shows(s, expected));
    EXPECT_EQ(s.cursor(), (Pos{12, 0}));  // where the shell prompt comes
    EXPECT_EQ(s.penForeground(), e2e::kDefaultColour) << "colours not reset at exit";
    EXPECT_EQ(s.penBackground(), e2e::kDefaultColour) << "colours not reset at exit";
    EXPECT_EQ(s.scrolledLines(), 0);
    EXPECT_TRUE(sameModes(s.modes(), s.initialModes()));
    EXPECT_EQ(s.stderrText(), "");
}

// Keys that are neither Space nor Esc, escape sequences above all (which
// begin with the Esc byte), leave the title as it is and the game waiting.
TEST_F(Title, IgnoresEveryOtherKey) {
    Snapshot before = snapshot(s);
    for (const char* key : {"\x1b[A", "\x1b[D", "\x1bOP", "\x1b[15~",
                            "\x1b"
                            "d",
                            "\xc3\xa9", "\r", "\n", "w", "a", "s", "d", "x", "W", "q", "Q"}) {
        s.press(key);
        ASSERT_TRUE(same(before, snapshot(s))) << "after key " << ::testing::PrintToString(std::string(key));
    }
    EXPECT_TRUE(s.running());
}

// Every way the game is made to stop by a signal: the signal still ends it,
// so a shell sees the usual status (130 for Ctrl+C), and the tty is back as
// it was found, colours reset.
struct Interruption {
    const char* name;
    const char* bytes;  // typed at the terminal, or
    int sig;            // sent by kill
};

void PrintTo(const Interruption& in, std::ostream* out) { *out << in.name; }

class Interrupted : public Title, public ::testing::WithParamInterface<Interruption> {};

TEST_P(Interrupted, EndsByTheSignalWithTheTtyAsFound) {
    const Interruption& in = GetParam();
    if (*in.bytes) {
        s.send(in.bytes);
    } else {
        s.signal(in.sig);
    }
    e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.signaled && st.signal == in.sig) << st.describe();
    EXPECT_TRUE(sameModes(s.modes(), s.initialModes()));
    EXPECT_EQ(s.penForeground(), e2e::kDefaultColour) << "colours not reset";
    EXPECT_EQ(s.penBackground(), e2e::kDefaultColour) << "colours not reset";
    EXPECT_TRUE(shows(s, titleLayout())) << "the title must stay on screen";
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         ::testing::Values(Interruption{"CtrlC", "\x03", SIGINT},
                                           Interruption{"CtrlBackslash", "\x1c", SIGQUIT},
                                           Interruption{"Term", "", SIGTERM}, Interruption{"Hup", "", SIGHUP},
                                           Interruption{"Segv", "", SIGSEGV},
                                           Interruption{"Abrt", "", SIGABRT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Title, CtrlZSuspendsWithTheTtyRestoredAndContinuingRepaintsEverything) {
    s.send("\x1a");
    EXPECT_EQ(s.waitStopped(), SIGTSTP);
    EXPECT_TRUE(sameModes(s.modes(), s.initialModes())) << "while suspended";

    s.scribble();  // what a shell would do to the terminal meanwhile
    s.signal(SIGCONT);
    s.waitUntilReading();
    EXPECT_TRUE(shows(s, titleLayout()));
    EXPECT_EQ(s.cursor(), (Pos{8, 23}));
    EXPECT_TRUE(inGameModes(s.modes(), s.initialModes())) << "after continuing";

    s.send("\x1b");  // and it still plays its part
    EXPECT_EQ(s.waitExit().code, 0);
    EXPECT_TRUE(sameModes(s.modes(), s.initialModes()));
}

// Each line break reaches the terminal with one CR before its LF where the
// tty adds it (ONLCR, as a terminal comes), never CR CR LF; where the tty
// adds none, the game sends the CR itself, unless the LF is at column 0.
struct OutputModes {
    const char* name;
    tcflag_t off;  // output flags cleared before the game starts
};

void PrintTo(const OutputModes& modes, std::ostream* out) { *out << modes.name; }

class LineBreaks : public ::testing::TestWithParam<OutputModes> {};

TEST_P(LineBreaks, ReachTheTerminalWithOneCarriageReturnEach) {
    e2e::Options o = gameOptions();
    const tcflag_t off = GetParam().off;
    o.setModes = [off](termios& t) { t.c_oflag &= ~off; };
    e2e::PtySession s(o);
    waitForTitle(s);
    EXPECT_TRUE(shows(s, titleLayout()));
    const bool added = off == 0;
    const std::string& bytes = s.output();
    size_t lineFeeds = 0;
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
        lineFeeds++;
        const size_t carriageReturns =
            (at >= 1 && bytes[at - 1] == '\r') + (at >= 2 && bytes[at - 2] == '\r');
        EXPECT_TRUE(added ? carriageReturns == 1 : carriageReturns <= 1)
            << carriageReturns << " CR before the LF at byte " << at << " of "
            << ::testing::PrintToString(bytes);
    }
    EXPECT_GT(lineFeeds, 0u) << "the title goes down by line feeds";
}

INSTANTIATE_TEST_SUITE_P(Title, LineBreaks,
                         ::testing::Values(OutputModes{"AsFound", 0}, OutputModes{"WithoutOnlcr", ONLCR},
                                           OutputModes{"WithoutOpost", OPOST}),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal too small for the title cuts it off at its edges, without
// wrapping or scrolling; growing it shows the rest.
TEST(TitleResize, GrowingTheTerminalRepaintsTheWholeScreen) {
    e2e::Options o = gameOptions();
    o.rows = 6;
    o.cols = 30;
    e2e::PtySession s(o);
    waitForTitle(s);
    EXPECT_EQ(s.row(0), "           <<<  X & 0  >>>    ");
    EXPECT_EQ(s.row(2), " |PLAY - Space|       |LEAVE -");
    EXPECT_EQ(s.row(5), " -> RULES :)                  ");
    EXPECT_EQ(s.scrolledLines(), 0);

    s.scribble();
    s.resize(24, 80);
    s.waitUntilReading();
    EXPECT_TRUE(shows(s, titleLayout()));
    EXPECT_EQ(s.cursor(), (Pos{8, 23}));
}

// End of input ends the game at once with status 1 and a message, whether
// the keys come from a pipe that closes or from a terminal that goes away.
TEST(EndOfInput, ClosedPipeEndsWithStatusOneAndLeavesTheTerminalAlone) {
    e2e::Options o = gameOptions();
    o.stdinFromPipe = true;
    e2e::PtySession s(o);
    waitForTitle(s);
    EXPECT_TRUE(shows(s, titleLayout()));
    EXPECT_TRUE(sameModes(s.modes(), s.initialModes())) << "standard input is no terminal";
    s.press("x");
    s.closeInputPipe();
    e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 1) << st.describe();
    EXPECT_EQ(s.stderrText(), "x-and-0: input closed\n");
    EXPECT_TRUE(sameModes(s.modes(), s.initialModes()));
    EXPECT_EQ(s.penForeground(), e2e::kDefaultColour) << "colours not reset";
}

TEST(EndOfInput, TerminalHangUpEndsWithStatusOne) {
    e2e::PtySession s(gameOptions());
    waitForTitle(s);
    s.hangUp();
    e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 1) << st.describe();
    EXPECT_EQ(s.stderrText().rfind("x-and-0: input closed\n", 0), 0u) << s.stderrText();
}

}  // namespace
}  // namespace xo_e2e
