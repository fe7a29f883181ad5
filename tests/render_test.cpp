#include <string>

#include <gtest/gtest.h>

#include "render.h"
#include "screen.h"

using term::Renderer;
using term::Screen;

namespace {

struct SgrCase {
    int attr;
    const char* sequence;
};

class SgrTest : public ::testing::TestWithParam<SgrCase> {};

TEST_P(SgrTest, MapsConsoleColoursToAnsi) {
    EXPECT_EQ(term::sgr(static_cast<std::uint8_t>(GetParam().attr)), GetParam().sequence);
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

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.fit(80, 24);
        screen.setAttr(0x0e);
        screen.clear();
        renderer.setSize(80, 24);
    }
    void text(int x, int y, int attr, const std::string& s) {
        screen.moveCaret(x, y);
        screen.setAttr(static_cast<std::uint8_t>(attr));
        for (char c : s) screen.write(c);
    }
    Screen screen;
    Renderer renderer;
};

TEST_F(RendererTest, FirstFrameClearsInTheBlankColourAndDrawsOnlyText) {
    text(0, 0, 0x0e, "ab");
    EXPECT_EQ(renderer.frame(screen), "\x1b[93;40m\x1b[2J\x1b[1;1Hab");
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

TEST_F(RendererTest, AdjacentCellsNeedNoCursorMove) {
    renderer.frame(screen);
    text(4, 1, 0x0c, "ab");
    text(7, 1, 0x0c, "c");
    EXPECT_EQ(renderer.frame(screen), "\x1b[2;5H\x1b[91mab\x1b[2;8Hc");
}

TEST_F(RendererTest, CellsBeyondTheTerminalWaitUntilItGrows) {
    renderer.setSize(20, 5);
    renderer.frame(screen);
    text(30, 2, 0x0f, "far");
    text(0, 10, 0x0f, "low");
    text(1, 1, 0x0f, "");
    EXPECT_EQ(renderer.frame(screen), "\x1b[2;2H");
    renderer.setSize(80, 24);
    const std::string repaint = renderer.frame(screen);
    EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(repaint.find("\x1b[3;31H\x1b[97mfar"), std::string::npos);
    EXPECT_NE(repaint.find("\x1b[11;1Hlow"), std::string::npos);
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
    EXPECT_EQ(renderer.frame(screen), "\x1b[93;40m\x1b[2J\x1b[1;1Htitle");
}

}  // namespace
