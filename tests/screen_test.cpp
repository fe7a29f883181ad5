/*
 * Checks how a Screen turns bytes, caret moves and attributes into cells. The table cases each run
 * a short action on a freshly cleared screen, then compare chosen cells and the final caret. The
 * separate tests cover what spans the whole screen: clearing, growing, the lowest row used and
 * very large sizes. A new Screen is 44 columns by 19 rows, and many expected positions rest on
 * that.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "term/screen.h"

using term::Screen;

namespace {

void write(Screen& s, const std::string& text) {
    for (char c : text) s.write(c);
}

// The characters of row y from column 0, trailing blanks dropped.
std::string row(const Screen& s, int y) {
    std::string text;
    for (int x = 0; x < s.width(); x++) text += s.at(x, y).ch;
    // In a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps round to 0, so the
    // result is an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct CellIs {
    int x, y;
    char ch;
    int attr;
};

// The action starts from a screen cleared in 0x07 with the caret at (0, 0). A cell expected as a
// blank in 0x07 is therefore one the action must leave alone, unless it draws in 0x07 itself.
struct StreamCase {
    const char* name;
    std::function<void(Screen&)> act;
    std::vector<CellIs> cells;
    int caretX, caretY;
};

class StreamTest : public ::testing::TestWithParam<StreamCase> {};

// The edge cases use the last column, 43, and the last row, 18. Writing "ab" at (43, 0) puts 'b'
// at (0, 1). On row 18 a newline only returns the caret to column 0, so in "x\n\ny" the 'y'
// replaces the 'x'.
TEST_P(StreamTest, PaintsAtTheCaret) {
    const StreamCase& c = GetParam();
    Screen s;
    s.setAttr(0x07);
    s.clear();
    c.act(s);
    for (const CellIs& cell : c.cells) {
        // Names the cell in a failure message; the values alone would not tell which entry of the
        // list was wrong.
        SCOPED_TRACE(testing::Message() << "cell (" << cell.x << ", " << cell.y << ")");
        EXPECT_EQ(s.at(cell.x, cell.y).ch, cell.ch);
        EXPECT_EQ(s.at(cell.x, cell.y).attr, cell.attr);
    }
    EXPECT_EQ(s.caretX(), c.caretX);
    EXPECT_EQ(s.caretY(), c.caretY);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamTest,
    ::testing::Values(
        StreamCase{"CharacterAtCaretInAttribute",
                   [](Screen& s) { s.moveCaret(5, 7); s.setAttr(0x0e); write(s, "X"); },
                   {{5, 7, 'X', 0x0e}, {4, 7, ' ', 0x07}, {6, 7, ' ', 0x07}}, 6, 7},
        StreamCase{"NewlineGoesToColumnZeroAndPaintsNothing",
                   [](Screen& s) { s.moveCaret(3, 2); s.setAttr(0xf6); write(s, "ab\ncd"); },
                   {{3, 2, 'a', 0xf6}, {4, 2, 'b', 0xf6}, {5, 2, ' ', 0x07}, {0, 3, 'c', 0xf6}, {1, 3, 'd', 0xf6}}, 2, 3},
        StreamCase{"NewlineUnderAColourLeavesNoCell",
                   [](Screen& s) { s.moveCaret(8, 4); s.setAttr(0x6f); write(s, "\n\n"); },
                   {{8, 4, ' ', 0x07}, {0, 5, ' ', 0x07}, {0, 6, ' ', 0x07}}, 0, 6},
        StreamCase{"EraseLineBlanksTheRowInTheAttributeInForce",
                   [](Screen& s) {
                       s.setAttr(0x0f);
                       s.moveCaret(0, 3); write(s, "above");
                       s.moveCaret(0, 4); write(s, "hello");
                       // Column 43 is the last one. With the caret at column 2, blanks at both 0
                       // and 43 show that the erase covers the whole row, not just the part after
                       // the caret, and the caret stays at 2.
                       s.moveCaret(43, 4); write(s, "!");
                       s.setAttr(0x06);
                       s.moveCaret(2, 4); write(s, "\x1b[2K");
                   },
                   {{0, 4, ' ', 0x06}, {4, 4, ' ', 0x06}, {43, 4, ' ', 0x06}, {0, 3, 'a', 0x0f}, {0, 5, ' ', 0x07}}, 2, 4},
        StreamCase{"EraseLineSplitAcrossWrites",
                   [](Screen& s) {
                       write(s, "text");
                       s.setAttr(0x0e);
                       // The sequence ends in a later call than it began, so the Screen has to
                       // remember the half it has read. If it forgot, "2K" would be painted as
                       // text.
                       s.moveCaret(0, 0); write(s, "\x1b["); write(s, "2K");
                   },
                   {{0, 0, ' ', 0x0e}, {3, 0, ' ', 0x0e}}, 0, 0},
        StreamCase{"AttributeChangePaintsOnlyWhatFollows",
                   [](Screen& s) { s.setAttr(0x0f); write(s, "ab"); s.setAttr(0x0c); write(s, "c"); },
                   {{0, 0, 'a', 0x0f}, {1, 0, 'b', 0x0f}, {2, 0, 'c', 0x0c}}, 3, 0},
        StreamCase{"OverwritingReplacesCharacterAndAttribute",
                   [](Screen& s) { write(s, "abc"); s.moveCaret(1, 0); s.setAttr(0x0b); write(s, "Z"); },
                   {{0, 0, 'a', 0x07}, {1, 0, 'Z', 0x0b}, {2, 0, 'c', 0x07}}, 2, 0},
        StreamCase{"RightEdgeWrapsToTheNextRow",
                   [](Screen& s) { s.moveCaret(43, 0); write(s, "ab"); },
                   {{43, 0, 'a', 0x07}, {0, 1, 'b', 0x07}}, 1, 1},
        StreamCase{"BottomRowNeverScrolls",
                   [](Screen& s) { s.moveCaret(0, 18); write(s, "x\n\ny"); },
                   {{0, 18, 'y', 0x07}, {0, 17, ' ', 0x07}}, 1, 18},
        StreamCase{"ControlBytesAndOtherSequencesPaintNothing",
                   [](Screen& s) { write(s, "a\r\t\x07\x80\xff\x1b[31mb"); },
                   {{0, 0, 'a', 0x07}, {1, 0, 'b', 0x07}, {2, 0, ' ', 0x07}}, 2, 0},
        StreamCase{"EscapeNotFollowedByBracketIsDropped",
                   [](Screen& s) { write(s, "\x1b" "c\x1b[1K"); },
                   {{0, 0, 'c', 0x07}, {1, 0, ' ', 0x07}}, 1, 0},
        StreamCase{"CaretMoveOutsideIsRefused",
                   [](Screen& s) {
                       s.moveCaret(4, 4);
                       // Columns end at 43 and rows at 18, so 44 and 19 are the first values
                       // outside. A refused move leaves the caret where it was, at (4, 4).
                       EXPECT_FALSE(s.moveCaret(44, 0));
                       EXPECT_FALSE(s.moveCaret(0, 19));
                       EXPECT_FALSE(s.moveCaret(-1, 0));
                   },
                   {}, 4, 4}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ScreenTest, ClearBlanksEverythingInTheAttributeInForce) {
    Screen s;
    write(s, "title");
    s.moveCaret(10, 10);
    s.setAttr(0x0e);
    s.clear();
    // The assertion in this loop is a fatal one, so a broken clear reports its first wrong cell
    // and not up to 836 of them.
    for (int y = 0; y < s.height(); y++)
        for (int x = 0; x < s.width(); x++) ASSERT_EQ(s.at(x, y), (term::Glyph{' ', 0x0e}));
    EXPECT_EQ(s.caretX(), 0);
    EXPECT_EQ(s.caretY(), 0);
}

TEST(ScreenTest, GrowsToTheTerminalKeepingWhatIsDrawnAndNeverShrinks) {
    Screen s;
    EXPECT_EQ(s.width(), 44);
    EXPECT_EQ(s.height(), 19);
    s.setAttr(0x0e);
    s.clear();
    s.moveCaret(0, 8);
    write(s, " - press");
    // The pen differs from the clear's colour before the screen grows, so 0x0e in the new corner
    // cell can come only from the clear.
    s.setAttr(0x0f);
    s.fit(80, 24);
    EXPECT_EQ(s.width(), 80);
    EXPECT_EQ(s.height(), 24);
    EXPECT_EQ(row(s, 8), " - press");
    EXPECT_EQ(s.at(79, 23), (term::Glyph{' ', 0x0e}));  // new cells take the clear's colour
    // Smaller in both directions: the request is ignored and the size stays 80 by 24.
    s.fit(20, 10);
    EXPECT_EQ(s.width(), 80);
    EXPECT_EQ(s.height(), 24);
}

TEST(ScreenTest, InkBottomIsOnePastTheLowestRowWrittenOrErased) {
    Screen s;
    EXPECT_EQ(s.inkBottom(), 0);
    // These move the caret to row 3 without leaving ink, so the 'x' written next gives 3 + 1 = 4.
    write(s, "\n\n\n");  // newlines paint nothing
    EXPECT_EQ(s.inkBottom(), 0);
    write(s, "x");
    EXPECT_EQ(s.inkBottom(), 4);
    s.moveCaret(0, 9);
    // An erased row counts as ink although it holds only blanks, so row 9 gives 10. Writing higher
    // up on row 1 later does not lower it; only the clear does.
    write(s, "\x1b[2K");
    EXPECT_EQ(s.inkBottom(), 10);
    s.moveCaret(5, 1);
    write(s, "above");
    EXPECT_EQ(s.inkBottom(), 10);
    s.clear();
    EXPECT_EQ(s.inkBottom(), 0);
}

TEST(ScreenTest, AHugeTerminalIsAddressableAndAllBlank) {
    Screen s;
    s.setAttr(0x0e);
    s.clear();
    // That is more than four billion cells, so the test looks at single cells and does not loop
    // over them all.
    s.fit(65535, 65535);
    EXPECT_EQ(s.width(), 65535);
    EXPECT_EQ(s.height(), 65535);
    EXPECT_EQ(s.at(65534, 65534), (term::Glyph{' ', 0x0e}));
    // Fatal on failure, because the write and the checks after it need the caret in the last
    // column.
    ASSERT_TRUE(s.moveCaret(65534, 2));
    s.setAttr(0x0f);
    // 'a' fills column 65534 of row 2 and 'b' goes to column 0 of row 3, which makes the ink
    // bottom 4.
    write(s, "ab");  // wraps at the far edge
    EXPECT_EQ(s.at(65534, 2), (term::Glyph{'a', 0x0f}));
    EXPECT_EQ(s.at(0, 3), (term::Glyph{'b', 0x0f}));
    EXPECT_EQ(s.at(65533, 2), (term::Glyph{' ', 0x0e}));
    EXPECT_EQ(s.inkBottom(), 4);
}

TEST(ScreenTest, AnErasedRowWidensInTheClearsColour) {
    Screen s;
    s.setAttr(0x0e);
    s.clear();
    s.setAttr(0x6f);
    s.moveCaret(0, 4);
    // At this point the row is 44 wide, so the erase colours columns 0 to 43. Columns added by the
    // later fit start at 44 and take the clear's 0x0e.
    write(s, "\x1b[2K");
    s.fit(100, 30);
    EXPECT_EQ(s.at(43, 4), (term::Glyph{' ', 0x6f}));
    EXPECT_EQ(s.at(44, 4), (term::Glyph{' ', 0x0e}));
    // The caret is still on row 4, as neither the erase nor the fit moved it. The same pen now
    // colours the row out to column 99.
    write(s, "\x1b[2K");
    EXPECT_EQ(s.at(99, 4), (term::Glyph{' ', 0x6f}));
}

}  // namespace
