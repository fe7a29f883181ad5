// Ways in beyond the game's own keys: the arrow keys, the keypad, Caps Lock and
// the mouse, and the terminal's mouse reporting and bracketed paste switched
// off on every way out.
//
// The clock stands still at kNewYear2026: placing first on the top-left cell
// makes the computer answer in the top cell of the middle column.
#include <signal.h>

#include <chrono>
#include <thread>

#include "game_screen.h"

namespace xo_e2e {
namespace {

using e2e::Pos;

constexpr CellRef kFirstAnswer{1, 0};
// What the game switches on in the terminal, and off on every way out.
struct Mode {
    const char* name;
    const char* on;
    const char* off;
};
constexpr Mode kMouse{"the mouse", "\x1b[?1000h", "\x1b[?1000l"};
constexpr Mode kPaste{"bracketed paste", "\x1b[?2004h", "\x1b[?2004l"};

// Where a cell's mark is on the screen.
Pos at(CellRef c) { return {3 + 2 * c.row, 2 + 4 * c.col}; }

void click(e2e::PtySession& s, CellRef c, int button = 1) { s.click(at(c).row, at(c).col, button); }

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// Off in the bytes: every switch on was followed by a switch off.
::testing::AssertionResult switchedOff(const e2e::PtySession& s, const Mode& mode) {
    const std::string& out = s.output();
    const size_t on = count(out, mode.on), off = count(out, mode.off);
    if (on == 0 || on != off || out.rfind(mode.on) > out.rfind(mode.off))
        return ::testing::AssertionFailure()
               << mode.name << ": " << on << " switches on, " << off << " off, the on last";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult switchedOn(const e2e::PtySession& s, const Mode& mode) {
    const std::string& out = s.output();
    if (out.rfind(mode.on) == std::string::npos ||
        (out.rfind(mode.off) != std::string::npos && out.rfind(mode.off) > out.rfind(mode.on)))
        return ::testing::AssertionFailure() << mode.name << ": the last switch sent was not on";
    return ::testing::AssertionSuccess();
}

// The mouse and bracketed paste, off in libvterm's state and in the bytes.
::testing::AssertionResult modesOff(const e2e::PtySession& s) {
    if (s.mouseReporting()) return ::testing::AssertionFailure() << "the terminal still reports the mouse";
    if (auto off = switchedOff(s, kMouse); !off) return off;
    return switchedOff(s, kPaste);
}

::testing::AssertionResult modesOn(const e2e::PtySession& s) {
    if (!s.mouseReporting()) return ::testing::AssertionFailure() << "the terminal does not report the mouse";
    if (auto on = switchedOn(s, kMouse); !on) return on;
    return switchedOn(s, kPaste);
}

class WaysIn : public ::testing::Test {
protected:
    void SetUp() override { startPlaying(s); }
    void expectBoard(const std::string& when) {
        EXPECT_TRUE(shows(s, view.layout())) << when;
        EXPECT_EQ(s.cursor(), kAfterGrid) << when;
    }
    e2e::PtySession s{gameOptions(kNewYear2026)};
    BoardView view = BoardView::start(1, nullptr);
};

// ---- keys ----------------------------------------------------------------

struct KeySet {
    const char* name;
    const char* up;
    const char* down;
    const char* left;
    const char* right;
    const char* enter;
};

// Cursor keys in normal and in application mode (how the keypad's arrows come
// in application keypad mode), and the letters with Caps Lock on.
const KeySet kKeySets[] = {
    {"Arrows", "\x1b[A", "\x1b[B", "\x1b[D", "\x1b[C", "\r"},
    {"ApplicationModeAndKeypadEnter", "\x1bOA", "\x1bOB", "\x1bOD", "\x1bOC", "\x1bOM"},
    {"CapsLock", "W", "S", "A", "D", "\r"},
};

class MoveKeys : public WaysIn, public ::testing::WithParamInterface<KeySet> {};

// Round the board's edge and across it, as w a s d would go, then a placement.
TEST_P(MoveKeys, WalkAsTheReferenceMovesAndPlace) {
    const KeySet& k = GetParam();
    for (char key : std::string("awdddwsssdaaaswwwdsdsa")) {
        s.press(key == 'w' ? k.up : key == 's' ? k.down : key == 'a' ? k.left : k.right);
        view.move(key);
        expectBoard(std::string("after the key for ") + key);
        if (HasFailure()) return;
    }
    s.press(k.enter);
    const e2e::Cell placed = s.cell(at(view.cursor).row, at(view.cursor).col);
    EXPECT_EQ(placed.ch, "X");
    EXPECT_EQ(placed.bg, ansi(kMineUnderCursor).bg) << "placed for good";
}

INSTANTIATE_TEST_SUITE_P(WaysIn, MoveKeys, ::testing::ValuesIn(kKeySets),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the mouse on the board --------------------------------------------------

class ClickOnACell : public WaysIn, public ::testing::WithParamInterface<CellRef> {};

// From the start, a click on another cell moves the cursor there; on the
// cursor's own cell it places the mark, and the computer answers.
TEST_P(ClickOnACell, MovesThereOrPlaces) {
    const CellRef target = GetParam();
    EXPECT_TRUE(modesOn(s));
    click(s, target);
    if (target == view.cursor) {
        view.at(target) = Look::Mine;
        view.at(kFirstAnswer) = Look::Theirs;
    } else {
        while (view.stepTowards(target)) {
        }
    }
    expectBoard("after the click");
}

INSTANTIATE_TEST_SUITE_P(WaysIn, ClickOnACell,
                         ::testing::Values(CellRef{0, 0}, CellRef{1, 0}, CellRef{2, 0}, CellRef{0, 1},
                                           CellRef{1, 1}, CellRef{2, 1}, CellRef{0, 2}, CellRef{1, 2},
                                           CellRef{2, 2}),
                         [](const auto& info) {
                             return "Column" + std::to_string(info.param.col) + "Row" +
                                    std::to_string(info.param.row);
                         });

TEST_F(WaysIn, ClicksOnPlacedCellsMoveOnlyAndTheCellsAroundTheMarkCount) {
    click(s, {0, 0});  // on the cursor's cell: placed
    view.at({0, 0}) = Look::Mine;
    view.at(kFirstAnswer) = Look::Theirs;
    expectBoard("after the placing click");

    s.click(at(kFirstAnswer).row, at(kFirstAnswer).col + 1);  // right of the computer's O, still its cell
    while (view.stepTowards(kFirstAnswer)) {
    }
    expectBoard("on the computer's mark");
    const Snapshot onTheirs = snapshot(s);
    click(s, kFirstAnswer);  // places nothing there
    EXPECT_TRUE(same(onTheirs, snapshot(s))) << "a click on the computer's mark under the cursor";

    s.click(at({0, 0}).row, at({0, 0}).col - 1);  // left of the person's X
    while (view.stepTowards({0, 0})) {
    }
    expectBoard("on the person's mark");

    click(s, {2, 2});  // to a free cell: the tentative mark is back, then placed
    while (view.stepTowards({2, 2})) {
    }
    expectBoard("on a free cell");
    click(s, {2, 2});
    EXPECT_EQ(s.cell(at({2, 2}).row, at({2, 2}).col).ch, "X");
    EXPECT_EQ(s.cell(at({2, 2}).row, at({2, 2}).col).bg, ansi(kMineUnderCursor).bg) << "placed for good";
}

// A terminal that ignores the SGR form reports in the old one, whose raw bytes
// here are '+' and '&', or in urxvt's: clicks all the same.
TEST_F(WaysIn, ClicksInTheOtherReportForms) {
    s.press("\x1b[M +&");  // column 11, row 6, 1-based: the middle row's right cell
    while (view.stepTowards({2, 1})) {
    }
    expectBoard("after the click in the old form");
    s.press("\x1b[32;3;8M");  // column 3, row 8: the bottom row's left cell
    while (view.stepTowards({0, 2})) {
    }
    expectBoard("after the click in urxvt's form");
}

// Other buttons, the wheel, releases, drags, a left press with a modifier and
// clicks on the grid's lines or beside the board: nothing, not even the caret.
TEST_F(WaysIn, EveryOtherMouseEventDoesNothing) {
    const Snapshot before = snapshot(s);
    for (int button : {2, 3, 4, 5}) {
        click(s, {1, 1}, button);
        ASSERT_TRUE(same(before, snapshot(s))) << "after button " << button;
    }
    for (const char* report :
         {"\x1b[<0;7;6m", "\x1b[<32;7;6M", "\x1b[<16;7;6M", "\x1b[<4;7;6M", "\x1b[<8;7;6M"}) {
        s.press(report);
        ASSERT_TRUE(same(before, snapshot(s))) << "after " << ::testing::PrintToString(std::string(report));
    }
    for (Pos off : {Pos{3, 4}, Pos{4, 6}, Pos{2, 2}, Pos{1, 2}, Pos{5, 13}, Pos{3, 20}, Pos{10, 6}}) {
        s.click(off.row, off.col);
        ASSERT_TRUE(same(before, snapshot(s))) << "after a click at " << off;
    }
}

// ---- the mouse on the title and at the prompt --------------------------------

TEST(WaysInTitle, PlayIsAButtonAndNothingElseOnTheLineIs) {
    e2e::PtySession s(gameOptions());
    waitForTitle(s);
    EXPECT_TRUE(modesOn(s)) << "from the first drawing on";
    const Snapshot before = snapshot(s);
    for (Pos p : {Pos{2, 0}, Pos{2, 15}, Pos{2, 21}, Pos{2, 35}, Pos{3, 5}, Pos{7, 30}, Pos{3, 2}}) {
        s.click(p.row, p.col);
        ASSERT_TRUE(same(before, snapshot(s))) << "after a click at " << p;
    }
    s.click(2, 5, 3);  // the right button on PLAY
    s.click(2, 5, 4);  // and the wheel
    ASSERT_TRUE(same(before, snapshot(s)));
    for (const char* key : {"\x1b[A", "\x1bOB", "W", "A", "\x1bOM"}) s.press(key);
    ASSERT_TRUE(same(before, snapshot(s))) << "arrows, capitals and the keypad's Enter";
    s.click(2, 14);  // the right edge of |PLAY - Space|
    EXPECT_TRUE(shows(s, BoardView::start(1, nullptr).layout()));
}

TEST(WaysInTitle, LeaveIsAButton) {
    e2e::PtySession s(gameOptions());
    waitForTitle(s);
    s.click(2, 22);  // the left edge of |LEAVE - Esc|
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    Layout expected = titleLayout();
    expected.push_back(farewell(11));
    EXPECT_TRUE(shows(s, expected));
    EXPECT_TRUE(modesOff(s));
}

class WaysInPrompt : public WaysIn {
protected:
    // Wins the first round with clicks alone, down the left column; the
    // computer's reply to the winning mark is not drawn.
    void SetUp() override {
        WaysIn::SetUp();
        const CellRef replies[] = {kFirstAnswer, {2, 1}};
        click(s, {0, 0});
        view.at({0, 0}) = Look::Mine;
        view.at(replies[0]) = Look::Theirs;
        for (CellRef c : {CellRef{0, 1}, CellRef{0, 2}}) {
            click(s, c);
            click(s, c);
            while (view.stepTowards(c)) {
            }
            view.at(c) = Look::Mine;
            if (c.row == 1) view.at(replies[1]) = Look::Theirs;
        }
        ASSERT_TRUE(shows(s, atPrompt())) << "the round was won";
    }
    Layout atPrompt() const { return view.layout() + resultBlock(Outcome::Win, 1, 0); }
};

TEST_F(WaysInPrompt, ContinueIsAButtonAndNothingElseCounts) {
    const Snapshot before = snapshot(s);
    for (const char* key : {"\x1b[A", "\x1b[D", "\x1bOC", "W", "\x1bOM"}) {
        s.press(key);
        ASSERT_TRUE(same(before, snapshot(s))) << "after " << ::testing::PrintToString(std::string(key));
    }
    for (Pos p : {at({1, 1}), at({0, 0}), Pos{14, 16}, Pos{14, 20}, Pos{14, 32}, Pos{12, 3}, Pos{10, 4}}) {
        s.click(p.row, p.col);
        ASSERT_TRUE(same(before, snapshot(s))) << "after a click at " << p;
    }
    s.click(14, 3, 3);  // the right button on Continue
    ASSERT_TRUE(same(before, snapshot(s)));
    s.click(14, 15);  // the last letter of "Continue - Space"
    s.waitForText(0, 2, " ROUND 2 ");
    EXPECT_EQ(s.text(14, 0, 32), std::string(32, ' ')) << "the prompt is gone";
}

TEST_F(WaysInPrompt, LeaveIsAButton) {
    s.click(14, 21);  // the first letter of "Leave - Esc"
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    EXPECT_TRUE(shows(s, atPrompt() + Layout{farewell(17)}));
    EXPECT_TRUE(modesOff(s));
}

// ---- mouse reporting and bracketed paste on every way out -----------------------

enum class Way { EscOnTheTitle, EndOfInput, Sigterm, Sighup, CtrlC };

struct WayOut {
    const char* name;
    Way way;
};

class ModesOnTheWayOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(ModesOnTheWayOut, AreSwitchedOff) {
    const Way way = GetParam().way;
    e2e::PtySession s(gameOptions());
    if (way == Way::EscOnTheTitle) {
        waitForTitle(s);
        ASSERT_TRUE(modesOn(s));
        s.send("\x1b");
    } else {
        startPlaying(s);
        ASSERT_TRUE(modesOn(s));
    }
    if (way == Way::EndOfInput) {
        // The line discipline gives end of input once the tty is put back in
        // canonical mode (`stty icanon` from elsewhere) and Ctrl+D comes.
        s.changeModes([](termios& t) { t.c_lflag |= ICANON; });
        s.send(std::string(1, char(s.modes().c_cc[VEOF])));
    }
    if (way == Way::Sigterm) s.signal(SIGTERM);
    if (way == Way::Sighup) s.signal(SIGHUP);
    if (way == Way::CtrlC) s.send("\x03");
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited || st.signaled) << st.describe();
    if (way == Way::EndOfInput) {
        EXPECT_EQ(s.stderrText(), "x-and-0: input closed\n");
    }
    EXPECT_TRUE(modesOff(s));
}

INSTANTIATE_TEST_SUITE_P(WaysIn, ModesOnTheWayOut,
                         ::testing::Values(WayOut{"EscOnTheTitle", Way::EscOnTheTitle},
                                           WayOut{"EndOfInput", Way::EndOfInput},
                                           WayOut{"Sigterm", Way::Sigterm}, WayOut{"Sighup", Way::Sighup},
                                           WayOut{"CtrlC", Way::CtrlC}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaysIn, CtrlZSwitchesTheMouseOffAndFgOnAgain) {
    s.send("\x1a");
    ASSERT_EQ(s.waitStopped(), SIGTSTP);
    EXPECT_TRUE(modesOff(s)) << "while stopped";
    s.signal(SIGCONT);
    s.waitUntilReading();
    EXPECT_TRUE(modesOn(s)) << "after fg";
    click(s, {2, 1});
    while (view.stepTowards({2, 1})) {
    }
    expectBoard("after a click once back");
    s.send("\x03");
    s.waitExit();
    EXPECT_TRUE(modesOff(s));
}

// SIGTTOU and SIGTTIN sent to the game stop it as Ctrl+Z does: the modes found
// and the mouse off while stopped, both back and the board redrawn once continued.
class StopSignal : public WaysIn, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignal, LeavesGameModeAndTheMouseUntilContinued) {
    s.signal(GetParam());
    ASSERT_EQ(s.waitStopped(), GetParam());
    EXPECT_TRUE(sameModes(s.modes(), s.initialModes())) << "while stopped";
    EXPECT_TRUE(modesOff(s)) << "while stopped";
    s.scribble();  // what a shell would do to the terminal meanwhile
    s.signal(SIGCONT);
    s.waitUntilReading();
    EXPECT_TRUE(inGameModes(s.modes(), s.initialModes())) << "after continuing";
    EXPECT_TRUE(modesOn(s)) << "after continuing";
    EXPECT_TRUE(shows(s, view.layout()));
    EXPECT_EQ(s.cursor(), roundStartCaret(view));
}

INSTANTIATE_TEST_SUITE_P(WaysIn, StopSignal, ::testing::Values(SIGTTOU, SIGTTIN),
                         [](const auto& info) { return info.param == SIGTTOU ? "Sigttou" : "Sigttin"; });

// ---- what terminals, multiplexers and other programs send ------------------------

// Strings (replies, titles, clipboards) of each kind with each terminator,
// arrows with Alt as urxvt sends them, and bracketed pastes: read whole, and
// nothing of them is a key.
std::vector<std::string> foreignBytes() {
    std::vector<std::string> all = {
        "\x1b]0;my dw\x07",            // a title
        "\x1bP>|tmux 3.3a\x1b\\",      // tmux's version
        "\x1b]52;c;d2FzZCBXQVNE\x07",  // a clipboard, "wasd WASD"
        "\x1b\x1b[A",
        "\x1b\x1bOD",                                            // Alt+Up and Alt+Left
        "\x1b\x1b[1;5B",                                         // Alt+Ctrl+Down
        "\x1b[200~w a s d\r \x1b[201~",                          // a paste
        "\x1b[200~" + std::string(100000, 's') + "\r\x1b[201~",  // a long one
    };
    for (const char* opener : {"\x1b]", "\x1bP", "\x1bX", "\x1b^", "\x1b_"})
        for (const char* end : {"\x07", "\x1b\\", "\x9c"})
            all.push_back(std::string(opener) + "1;d w s a \r" + end);
    return all;
}

TEST(WaysInForeign, StringsAndAltArrowsChangeNothingOnTheTitleOrInARound) {
    e2e::PtySession s(gameOptions());
    waitForTitle(s);
    Snapshot before = snapshot(s);
    for (const std::string& bytes : foreignBytes()) {
        s.press(bytes);
        ASSERT_TRUE(same(before, snapshot(s))) << "on the title, after " << ::testing::PrintToString(bytes);
    }
    s.press(" ", 0, 2, " ROUND 1 ");
    before = snapshot(s);
    for (const std::string& bytes : foreignBytes()) {
        s.press(bytes);
        ASSERT_TRUE(same(before, snapshot(s))) << "in a round, after " << ::testing::PrintToString(bytes);
    }
    // And the keys still work, also right after bytes that are letters in
    // 8-bit locales and C1 string openers elsewhere.
    s.press(
        "\x9d\x90\x9e\x9f"
        "s");
    BoardView view = BoardView::start(1, nullptr);
    view.stepTowards({0, 1});
    EXPECT_TRUE(shows(s, view.layout()));
}

// A sequence cut by a pause longer than the Esc wait, as over ssh, is still
// what it was: the game waits on its clock with the start in, and the rest
// comes after the pause.
void sendCut(e2e::PtySession& s, const std::string& start, const std::string& rest) {
    s.waitUntilReading();
    s.send(start);
    ASSERT_TRUE(s.waitUntilWaitingOnTheClock());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the pause itself
    s.send(rest);
    s.waitUntilReading();
}

TEST_F(WaysIn, ArrowCutAfterItsBracketStillMoves) {
    sendCut(s, "\x1b[", "B");
    view.stepTowards({0, 1});
    expectBoard("after Down, cut");
}

TEST(WaysInTitle, OldFormPressCutAfterItsOpeningStillPressesLeave) {
    e2e::PtySession s(gameOptions());
    waitForTitle(s);
    sendCut(s, "\x1b[M", " 7#");  // a press on LEAVE: its button byte is a space
    ASSERT_TRUE(shows(s, titleLayout())) << "the space was taken as a key";
    s.send("\x1b[M#7#");  // and its release
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
}

// ---- --no-mouse ------------------------------------------------------------------

TEST(WaysInNoMouse, LeavesTheMouseAloneAndClicksDoNothing) {
    e2e::Options o = gameOptions();
    o.argv.push_back("--no-mouse");
    e2e::PtySession s(o);
    startPlaying(s);
    EXPECT_FALSE(s.mouseReporting());
    // Reports that a terminal left reporting on by someone else would send.
    const Snapshot before = snapshot(s);
    for (const char* report :
         {"\x1b[<0;11;8M", "\x1b[<0;11;8m", "\x1b[M +(", "\x1b[32;11;8M", "\x1b[<0;3;4M"}) {
        s.press(report);
        ASSERT_TRUE(same(before, snapshot(s))) << "after " << ::testing::PrintToString(std::string(report));
    }
    s.press("\x1b[C");  // the keys still work
    EXPECT_EQ(s.text(3, 6, 1), "X");
    EXPECT_TRUE(switchedOn(s, kPaste)) << "pastes are bracketed all the same";
    s.send("\x03");
    s.waitExit();
    EXPECT_EQ(s.output().find("\x1b[?100"), std::string::npos) << "a mouse mode was sent";
    EXPECT_FALSE(s.mouseReporting());
    EXPECT_TRUE(switchedOff(s, kPaste));
}

// Inside GNU screen (STY set) the mouse stays off, so that one Esc always
// leaves; pastes are bracketed all the same, and a pasted Space plays nothing.
TEST(WaysInGnuScreen, PastesAreBracketedWithTheMouseOff) {
    e2e::Options o = gameOptions();
    o.env.push_back("STY=4242.pts-0.host");
    e2e::PtySession s(o);
    waitForTitle(s);
    EXPECT_FALSE(s.mouseReporting());
    EXPECT_TRUE(switchedOn(s, kPaste));
    s.press("\x1b[200~ \x1b[201~");
    EXPECT_TRUE(shows(s, titleLayout())) << "the pasted Space played";
    s.send("\x1b");
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    EXPECT_EQ(s.output().find("\x1b[?100"), std::string::npos) << "a mouse mode was sent";
    EXPECT_TRUE(switchedOff(s, kPaste));
}

}  // namespace
}  // namespace xo_e2e
