// Playing a round: the game screen, the cursor, placing marks and the
// computer's answers.
//
// The clock stands still at kNewYear2026, which seeds the generator; with
// that seed, placing first on the top-left cell makes the computer answer in
// the top cell of the middle column (column 1, row 0).
#include "game_screen.h"

namespace xo_e2e {
namespace {

using e2e::Pos;

constexpr CellRef kFirstAnswer{1, 0};

class Round : public ::testing::Test {
protected:
    void SetUp() override { startPlaying(s); }
    void expectBoard(const char* when) {
        EXPECT_TRUE(shows(s, view.layout())) << when;
        EXPECT_EQ(s.cursor(), kAfterGrid) << when;
    }
    e2e::PtySession s{gameOptions(kNewYear2026)};
    BoardView view = BoardView::start(1, nullptr);
};

TEST_F(Round, SpaceReplacesTheTitleWithTheGridAndTheTentativeX) {
    // Nothing of the title is left: only the label, the grid and the X.
    EXPECT_TRUE(shows(s, view.layout()));
    EXPECT_EQ(s.cell(3, 2).ch, "X");
    EXPECT_EQ(s.cursor(), (Pos{1, 2}));  // two rows above the cursor's cell
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_TRUE(inGameModes(s.modes(), s.initialModes()));
}

// Round the board's edge: a move off the board changes nothing, every other
// move takes the tentative X along.
TEST_F(Round, TheCursorStopsAtEveryEdge) {
    struct Step {
        const char* key;
        CellRef cursor;
    };
    const Step walk[] = {{"a", {0, 0}}, {"w", {0, 0}}, {"d", {1, 0}}, {"d", {2, 0}}, {"d", {2, 0}},
                         {"w", {2, 0}}, {"s", {2, 1}}, {"s", {2, 2}}, {"s", {2, 2}}, {"d", {2, 2}},
                         {"a", {1, 2}}, {"a", {0, 2}}, {"a", {0, 2}}, {"s", {0, 2}}, {"w", {0, 1}},
                         {"w", {0, 0}}, {"w", {0, 0}}};
    for (const Step& step : walk) {
        s.press(step.key);
        view.at(view.cursor) = Look::Blank;
        view.cursor = step.cursor;
        view.at(view.cursor) = Look::Tentative;
        expectBoard((std::string("after ") + step.key + ", cursor at column " +
                     std::to_string(step.cursor.col) + ", row " + std::to_string(step.cursor.row))
                        .c_str());
        if (HasFailure()) return;
    }
}

TEST_F(Round, EnterTwiceOnOneCellPlacesOneMarkAndGetsOneAnswer) {
    s.press("\r");
    view.at({0, 0}) = Look::Mine;
    view.at(kFirstAnswer) = Look::Theirs;
    expectBoard("after the first Enter");

    Snapshot placed = snapshot(s);
    s.press("\r");
    EXPECT_TRUE(same(placed, snapshot(s))) << "a second Enter on a placed cell";
}

TEST_F(Round, MovingOverPlacedMarksLeavesThemAndTakesTheTentativeMarkAlong) {
    s.press("\r");
    view.at({0, 0}) = Look::Mine;
    view.at(kFirstAnswer) = Look::Theirs;

    moveTo(s, view, kFirstAnswer);  // onto the computer's mark: no tentative X anywhere
    expectBoard("on the computer's mark");
    Snapshot onTheirs = snapshot(s);
    s.press("\r");
    EXPECT_TRUE(same(onTheirs, snapshot(s))) << "Enter on the computer's mark";

    moveTo(s, view, {0, 0});  // back onto the person's own mark
    expectBoard("on the person's mark");

    moveTo(s, view, {0, 1});  // off again: the tentative X is back
    expectBoard("on a free cell");
    EXPECT_EQ(view.at({0, 1}), Look::Tentative);

    s.press("\r");  // and it can be placed there
    view.at({0, 1}) = Look::Mine;
    EXPECT_EQ(s.cell(5, 2).ch, "X");
    EXPECT_EQ(s.cell(5, 2).fg, ansi(kMineUnderCursor).fg);
    EXPECT_EQ(s.cell(5, 2).bg, ansi(kMineUnderCursor).bg);
}

// During a round only w, a, s, d and Enter count (and what stands for them:
// the arrows, W A S D). The others are dropped without drawing anything, so
// even the caret stays where the round's first drawing parked it.
TEST_F(Round, OtherKeysDoNothing) {
    Snapshot before = snapshot(s);
    for (const char* key : {" ", "\x1b", "\x1b[1;5A", "\x1b[1;2B", "\x1b[1;3C", "\x1bO5D", "\x1b[H", "\x1bOP",
                            "\x1b[6~", "\x1bOE", "x", "X", "Q"}) {
        s.press(key);
        ASSERT_TRUE(same(before, snapshot(s))) << "after key " << ::testing::PrintToString(std::string(key));
    }
    EXPECT_TRUE(s.running());
    s.press("d");  // still playing
    view.at({0, 0}) = Look::Blank;
    view.cursor = {1, 0};
    view.at({1, 0}) = Look::Tentative;
    expectBoard("after d");
}

}  // namespace
}  // namespace xo_e2e
