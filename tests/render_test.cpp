#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "posix/render.h"
#include "term/screen.h"

using term::Renderer;
using term::Screen;

namespace {

struct SgrCase {
    int attr;
    const char* sequence;
};

class SgrTest : public ::testing::TestWithParam<SgrCase> {};

TEST_P(SgrTest, MapsConsoleColoursToAnsi) {
    EXPECT_EQ(term::sgr(static_cast<term::Attr>(GetParam().attr)), GetParam().sequence);
}

INSTANTIATE_TEST_SUITE_P(Palette, SgrTest,
                         ::testing::Values(SgrCase{0x00, "\x1b[30;40m"}, SgrCase{0x0e, "\x1b[93;40m"},
                                           SgrCase{0x06, "\x1b[33;40m"}, SgrCase{0x0f, "\x1b[97;40m"},
                                           SgrCase{0x0a, "\x1b[92;40m"}, SgrCase{0x09, "\x1b[94;40m"},
                                           SgrCase{0x0c, "\x1b[91;40m"}, SgrCase{0x0b, "\x1b[96;40m"},
                                           SgrCase{0x02, "\x1b[32;40m"}, SgrCase{0x72, "\x1b[32;47m"},
                                           SgrCase{0x79, "\x1b[94;47m"}, SgrCase{0xf6, "\x1b[33;107m"},
                                           SgrCase{0x6f, "\x1b[97;43m"}, SgrCase{0x91, "\x1b[34;104m"}));

TEST(SgrTest, SendsOnlyWhatChanged) {
    EXPECT_EQ(term::sgr(0x0b, 0x0f), "\x1b[96m");
    EXPECT_EQ(term::sgr(0x7f, 0x0f), "\x1b[47m");
}

// The looks from one pen to the next, with colours and without: without, no
// colour at all, and a look switched off by a reset, which every terminal
// knows (vt100 has no SGR 27 or 24).
struct LooksCase {
    const char* name;
    int attr;
    int previous;
    bool colours;
    const char* sequence;
};

class LooksTest : public ::testing::TestWithParam<LooksCase> {};

TEST_P(LooksTest, SwitchesOnlyWhatChanged) {
    const LooksCase& c = GetParam();
    EXPECT_EQ(term::sgr(static_cast<term::Attr>(c.attr), c.previous, c.colours), c.sequence);
}

constexpr int R = term::REVERSE;
constexpr int U = term::UNDERLINE;

INSTANTIATE_TEST_SUITE_P(
    Pens, LooksTest,
    ::testing::Values(LooksCase{"PlainFromUnknown", 0x0f, -1, false, "\x1b[0m"},
                      LooksCase{"ReverseFromUnknown", 0x0b | R, -1, false, "\x1b[0;7m"},
                      LooksCase{"BothFromUnknown", 0x0b | R | U, -1, false, "\x1b[0;7;4m"},
                      LooksCase{"ReverseOn", 0x0b | R, 0x0f, false, "\x1b[7m"},
                      LooksCase{"UnderlineAdded", 0x0b | R | U, 0x0f | R, false, "\x1b[4m"},
                      LooksCase{"UnderlineOff", 0x0b | R, 0x0b | R | U, false, "\x1b[0;7m"},
                      LooksCase{"AllOff", 0x0f, 0x72 | R, false, "\x1b[0m"},
                      LooksCase{"OtherColoursAloneSendNothing", 0x72 | R, 0x0f | R, false, ""},
                      LooksCase{"ColoursAndReverse", 0x0b | R, -1, true, "\x1b[96;40;7m"},
                      LooksCase{"ColoursReverseOff", 0x0b, 0x0b | R | U, true, "\x1b[27;24m"}),
    [](const auto& info) { return std::string(info.param.name); });

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.fit(80, 24);
        screen.setAttr(0x0e);
        screen.clear();
        renderer.setSize(80, 24);
        renderer.setBce(true);
    }
    void text(int x, int y, int attr, const std::string& s) {
        screen.moveCaret(x, y);
        screen.setAttr(static_cast<term::Attr>(attr));
        for (char c : s) screen.write(c);
    }
    Screen screen;
    Renderer renderer;
};

TEST_F(RendererTest, FirstFrameClearsInTheBlankColourAndDrawsOnlyText) {
    text(0, 0, 0x0e, "ab");
    EXPECT_EQ(renderer.frame(screen), "\x1b[93;40m\x1b[2J\x1b[Hab");
}

TEST_F(RendererTest, UnchangedScreenSendsNothing) {
    text(2, 3, 0x0f, "+--");
    renderer.frame(screen);
    text(2, 3, 0x0f, "+--");  // drawn again, the same
    EXPECT_EQ(renderer.frame(screen), "");
}

TEST_F(RendererTest, SendsOnlyTheChangedCellsThenTheCaret) {
    text(0, 2, 0x0f, "+---+---+");
    text(13, 8, 0x0f, "");
    renderer.frame(screen);
    text(2, 3, 0x0b, "X");
    text(6, 3, 0x0f, " ");  // a blank in another foreground looks the same: not sent
    text(13, 8, 0x0f, "");
    EXPECT_EQ(renderer.frame(screen), "\x1b[4;3H\x1b[96mX\x1b[9;14H");
}

TEST_F(RendererTest, CellsBeyondTheTerminalWaitUntilItGrows) {
    renderer.setSize(20, 5);
    renderer.frame(screen);
    text(30, 2, 0x0f, "far");
    text(0, 10, 0x0f, "low");
    text(1, 1, 0x0f, "");
    EXPECT_EQ(renderer.frame(screen), "\n ");
    renderer.setSize(80, 24);
    const std::string repaint = renderer.frame(screen);
    EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(repaint.find("\x1b[3;31H\x1b[97mfar"), std::string::npos);
    EXPECT_NE(repaint.find("\x1b[11Hlow"), std::string::npos);
}

TEST_F(RendererTest, CaretBeyondTheTerminalIsClippedToItsEdge) {
    renderer.setSize(20, 5);
    renderer.frame(screen);
    text(30, 12, 0x0e, "");
    EXPECT_EQ(renderer.frame(screen), "\x1b[5;20H");
}

TEST_F(RendererTest, InvalidateRepaintsEverything) {
    text(0, 0, 0x0e, "title");
    renderer.frame(screen);
    renderer.invalidate();
    EXPECT_EQ(renderer.frame(screen), "\x1b[93;40m\x1b[2J\x1b[Htitle");
}

// Without BCE an erase shows the terminal's own colours, so every blank is a space in its colour.
TEST_F(RendererTest, WithoutBceEveryBlankIsPainted) {
    renderer.setBce(false);
    renderer.invalidate();
    text(0, 0, 0x0e, "ab");
    text(0, 1, 0x7e, "\x1b[2K");  // a row in another background
    text(2, 0, 0x0e, "");
    std::string want = "\x1b[93;40m\x1b[2J\x1b[Hab" + std::string(78, ' ');
    want += "\r\n\x1b[47m" + std::string(80, ' ') + "\r\n\x1b[40m" + std::string(80, ' ');
    for (int y = 3; y < 24; y++) want += "\r\n" + std::string(80, ' ');
    want += "\x1b[;3H";
    EXPECT_EQ(renderer.frame(screen), want);
    text(0, 1, 0x0e, "\x1b[2K");
    EXPECT_EQ(renderer.frame(screen), "\r\n" + std::string(80, ' ') + "\r");  // the caret is at the erase
}

TEST_F(RendererTest, AHugeTerminalIsDrawnInABoundedCorner) {
    renderer.setBce(false);
    screen.fit(65535, 65535);
    renderer.setSize(65535, 65535);
    text(0, 0, 0x0e, "ab");
    text(65534, 65534, 0x0e, "");
    const std::string first = renderer.frame(screen);
    EXPECT_LT(first.size(), static_cast<std::size_t>(Renderer::MAX_COLUMNS + 2) * Renderer::MAX_ROWS + 64);
    EXPECT_EQ(first.substr(0, 17), "\x1b[93;40m\x1b[2J\x1b[Hab");
    EXPECT_EQ(first.substr(first.size() - 14), "\x1b[65535;65535H");
    EXPECT_EQ(renderer.frame(screen), "");
}

// A terminal without colours gets none: the screen cleared from its own pen,
// text in it, and only the looks where cells carry them; a reversed blank is
// painted, as an erase would not show it.
TEST_F(RendererTest, WithoutColoursOnlyTheLooksAreSent) {
    renderer.setColours(false);
    text(0, 0, 0x0e, "ab");
    text(2, 3, 0x0b | term::REVERSE | term::UNDERLINE, "X");
    text(6, 3, 0x72 | term::REVERSE, " ");
    text(10, 3, 0x79, "O");
    text(13, 8, 0x0f, "");
    EXPECT_EQ(renderer.frame(screen),
              "\x1b[0m\x1b[2J\x1b[Hab\x1b[3B\x1b[7;4mX\x1b[3C\x1b[0;7m \x1b[0m   O\x1b[5B  ");
    text(2, 3, 0x0b, "X");  // the look goes, the colour would not show
    text(13, 8, 0x0f, "");
    EXPECT_EQ(renderer.frame(screen), "\x1b[4;3HX\x1b[9;14H");  // plain again, in the pen already in force
}

// A row erased and written again, one letter changed, goes out whole once the
// renderer forgets it; otherwise only the letter.
TEST_F(RendererTest, AForgottenRowIsSentWhole) {
    text(0, 19, 0x0f, "Row 1, column 1: empty.");
    renderer.frame(screen);
    text(0, 19, 0x0f, "\x1b[2KRow 1, column 2: empty.");
    EXPECT_EQ(screen.takeErasedRows(), std::vector<int>{19});
    Renderer again = renderer;
    EXPECT_EQ(again.frame(screen), "\x1b[9D2\x1b[8C");
    renderer.forgetRow(19);
    EXPECT_EQ(renderer.frame(screen), "\rRow 1, column 2: empty." + std::string(57, ' ') + "\r\x1b[23C");
}

// The motion between two cells by cost: each case draws a first frame (the
// terminal's state), changes the screen and checks the bytes of the next one.
struct Text {
    int x, y, attr;
    const char* s;
};

struct MotionCase {
    const char* name;
    std::vector<Text> before;  // drawn, then the caret, as the terminal shows them
    std::vector<Text> after;   // then drawn, the last one placing the caret
    const char* bytes;
    bool lineFeedReturns = false;  // the tty adds a CR to each LF (ONLCR)
};

class MotionTest : public RendererTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(MotionTest, TakesTheShortestWay) {
    renderer.setLineFeedReturns(GetParam().lineFeedReturns);
    for (const Text& t : GetParam().before) text(t.x, t.y, t.attr, t.s);
    renderer.frame(screen);
    for (const Text& t : GetParam().after) text(t.x, t.y, t.attr, t.s);
    EXPECT_EQ(renderer.frame(screen), GetParam().bytes);
}

// The blank is 0x0e (yellow on black), which is the pen after the first frame
// unless something else was drawn last.
INSTANTIATE_TEST_SUITE_P(
    Cases, MotionTest,
    ::testing::Values(
        MotionCase{"SameRowForward", {{2, 5, 0x0e, ""}}, {{20, 5, 0x0e, "X"}}, "\x1b[18CX"},
        MotionCase{"SameRowBack", {{30, 5, 0x0e, ""}}, {{10, 5, 0x0e, "X"}}, "\x1b[20DX"},
        MotionCase{"SameRowBackByTwo", {{12, 5, 0x0e, ""}}, {{10, 5, 0x0e, "X"}, {11, 5, 0x0e, ""}}, "\b\bX"},
        MotionCase{"NextRowSameColumn", {{10, 5, 0x0e, ""}}, {{10, 6, 0x0e, "X"}}, "\x1b[BX"},
        MotionCase{"RowsUp", {{10, 9, 0x0e, ""}}, {{10, 5, 0x0e, "X"}}, "\x1b[4AX"},
        MotionCase{"ColumnZeroBelow", {{10, 5, 0x0e, ""}}, {{0, 7, 0x0e, "X"}}, "\r\n\nX"},
        MotionCase{"NearColumnZeroBelow", {{10, 5, 0x0e, ""}}, {{1, 6, 0x0e, "X"}}, "\r\n X"},
        MotionCase{"Home", {{10, 9, 0x0e, ""}}, {{0, 0, 0x0e, "X"}}, "\x1b[HX"},
        MotionCase{"FarAway", {{10, 9, 0x0e, ""}}, {{40, 20, 0x0e, "X"}}, "\x1b[21;41HX"},
        MotionCase{"RewritingBlanks", {{2, 5, 0x0e, ""}}, {{4, 5, 0x0e, "X"}}, "  X"},
        MotionCase{"RewritingText", {{0, 5, 0x0e, "abc"}, {0, 5, 0x0e, ""}}, {{3, 5, 0x0e, "X"}}, "abcX"},
        // Rewriting "abc" in its own colours, then the new colour, beats the colour then CUF.
        MotionCase{"RewritingBeforeAColourChange",
                   {{0, 5, 0x0c, "abc"}, {0, 5, 0x0c, ""}},
                   {{3, 5, 0x0e, "X"}},
                   "abc\x1b[93mX"},
        // Text in another colour than the pen's is not rewritten.
        MotionCase{"NoRewritingInOtherColours",
                   {{0, 5, 0x0c, "ab"}, {2, 5, 0x0f, "c"}, {0, 5, 0x0f, ""}},
                   {{3, 5, 0x0f, "X"}},
                   "\x1b[3CX"},
        MotionCase{"PastTheRightEdgeToTheNextRow",
                   {{0, 5, 0x0e, ""}},
                   {{79, 5, 0x0e, "a"}, {0, 6, 0x0e, "b"}},
                   "\x1b[79Ca\r\nb"},
        MotionCase{"ABlankOnThePensBackgroundNeedsNoColour",
                   {{0, 5, 0x0f, "ab"}},
                   {{1, 5, 0x0e, " "}, {2, 5, 0x0e, ""}},
                   "\b "},
        MotionCase{"ABlankInAnotherBackgroundSetsOnlyThat",
                   {{0, 5, 0x0f, "ab"}},
                   {{1, 5, 0x7e, " "}, {2, 5, 0x0e, ""}},
                   "\b\x1b[47m "},
        // Where the tty adds a CR to each LF, an LF alone goes to column 0 of
        // the next row, and costs the two bytes the terminal gets.
        MotionCase{
            "NextRowColumnZeroWhereTheTtyAddsCr", {{10, 5, 0x0e, ""}}, {{0, 6, 0x0e, "X"}}, "\nX", true},
        MotionCase{
            "NearColumnZeroBelowWhereTheTtyAddsCr", {{10, 5, 0x0e, ""}}, {{1, 6, 0x0e, "X"}}, "\n X", true},
        MotionCase{"ColumnZeroTwoRowsBelowWhereTheTtyAddsCr",
                   {{10, 5, 0x0e, ""}},
                   {{0, 7, 0x0e, "X"}},
                   "\x1b[8HX",
                   true},
        MotionCase{"PastTheRightEdgeWhereTheTtyAddsCr",
                   {{0, 5, 0x0e, ""}},
                   {{79, 5, 0x0e, "a"}, {0, 6, 0x0e, "b"}},
                   "\x1b[79Ca\nb",
                   true},
        MotionCase{"SameRowWhereTheTtyAddsCr", {{10, 5, 0x0e, ""}}, {{0, 5, 0x0e, "X"}}, "\rX", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
