// x-and-0.exe in a Windows console of its own, checked through the console API:
// every cell, attribute and the caret, screen by screen, and the console's
// state once the game has ended. The computer's moves are random: where the
// game may show one of several screens, the test waits for any of them, each
// worked out from the rules, and goes on from the one the console shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_console.h"
#include "screens.h"

namespace xo_win {
namespace {

constexpr Pos kTitleCaret{8, 23};
constexpr Pos kPromptCaret{14, 32};  // after "Continue - Space     Leave - Esc"

struct Score {
    int you = 0;
    int calculator = 0;
};

// The result block and the score under it.
Layout resultLayout(Outcome outcome, Score score) {
    return resultBlock(outcome, score.you, score.calculator);
}

// The score line a result leaves on row 12 for the rounds after it.
Layout scoreLine(Outcome outcome, Score score) {
    return xo_screens::scoreLine(outcome, score.you, score.calculator);
}

// The eight lines that win a round, drawn by hand, rows top first: '#' is a
// cell of the line.
// clang-format off
const char* const kLines[8][3] = {
    {"###", "...", "..."}, {"...", "###", "..."}, {"...", "...", "###"},  // rows
    {"#..", "#..", "#.."}, {".#.", ".#.", ".#."}, {"..#", "..#", "..#"},  // columns
    {"#..", ".#.", "..#"}, {"..#", ".#.", "#.."},                         // diagonals
};
// clang-format on

// Whether `who` holds every cell of one of the lines.
bool holdsALine(const BoardView& view, Look who) {
    for (const auto& line : kLines) {
        bool all = true;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                all = all && (line[row][col] != '#' || view.at({col, row}) == who);
        if (all) return true;
    }
    return false;
}

// One screen the game may show, and what it means.
struct Possible {
    BoardView view;
    std::optional<Outcome> outcome;  // none while the round goes on
    Layout layout;
    Pos caret;
};

// What may follow a placement, by the rules: the person's line wins at once,
// before the computer's answer is shown; otherwise the computer answers on any
// free cell, and its line, a full board, or neither decides what is shown.
std::vector<Possible> afterPlacement(const BoardView& placed, Score score, const Layout& rest) {
    if (holdsALine(placed, Look::Mine)) {
        score.you++;
        return {{placed, Outcome::Win, placed.layout() + resultLayout(Outcome::Win, score), kPromptCaret}};
    }
    std::vector<Possible> possible;
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            if (placed.at({col, row}) != Look::Blank) continue;
            BoardView answered = placed;
            answered.at({col, row}) = Look::Theirs;
            if (holdsALine(answered, Look::Theirs)) {
                Score s = score;
                s.calculator++;
                possible.push_back({answered, Outcome::Loss,
                                    answered.layout() + resultLayout(Outcome::Loss, s), kPromptCaret});
            } else if (answered.full()) {
                possible.push_back({answered, Outcome::Tie,
                                    answered.layout() + resultLayout(Outcome::Tie, score), kPromptCaret});
            } else {
                possible.push_back({answered, std::nullopt, answered.layout() + rest, kAfterGrid});
            }
        }
    }
    if (possible.empty())  // the person's mark filled the board
        possible.push_back(
            {placed, Outcome::Tie, placed.layout() + resultLayout(Outcome::Tie, score), kPromptCaret});
    return possible;
}

// Waits, bounded, for one of the screens; fails the test when none comes.
Possible awaitOneOf(const GameConsole& game, const std::vector<Possible>& possible, const char* after) {
    const Screen s = game.waitFor([&](const Screen& now) {
        for (const Possible& p : possible)
            if (shows(now, p.layout, p.caret)) return true;
        return false;
    });
    for (const Possible& p : possible)
        if (shows(s, p.layout, p.caret)) return p;
    ADD_FAILURE() << "after " << after << ", none of the " << possible.size()
                  << " screens the rules allow; against the first:\n"
                  << shows(s, possible.front().layout, possible.front().caret).message();
    return possible.front();
}

void awaitTitle(const GameConsole& game) {
    ASSERT_TRUE(showsSoon(game, titleLayout(), kTitleCaret)) << "the title screen";
}

// Space on the title, and the first round's screen.
BoardView startPlaying(GameConsole& game) {
    awaitTitle(game);
    game.type(" ");
    const BoardView view = BoardView::start(1, nullptr);
    EXPECT_TRUE(showsSoon(game, view.layout(), roundStartCaret(view))) << "after Space";
    return view;
}

// Places the person's mark at `cell` (moving there first) and follows the game's answer.
Possible placeAt(GameConsole& game, BoardView view, CellRef cell, Score score, const Layout& rest = {}) {
    moveTo(game, view, cell, rest);
    game.type("\r");
    view.at(view.cursor) = Look::Mine;
    return awaitOneOf(game, afterPlacement(view, score, rest), "Enter");
}

// Plays the first free cell, column by column, until the round is decided.
Possible playRoundOut(GameConsole& game, BoardView view, Score score, const Layout& rest = {}) {
    for (;;) {
        CellRef free{-1, -1};
        for (int col = 0; col < 3 && free.col < 0; ++col)
            for (int row = 0; row < 3 && free.col < 0; ++row)
                if (view.at({col, row}) == Look::Blank || view.at({col, row}) == Look::Tentative)
                    free = {col, row};
        Possible next = placeAt(game, view, free, score, rest);
        if (next.outcome || ::testing::Test::HasFailure()) return next;
        view = next.view;
    }
}

Score scoreAfter(Outcome outcome, Score score) {
    if (outcome == Outcome::Win) score.you++;
    if (outcome == Outcome::Loss) score.calculator++;
    return score;
}

// The console's colour and modes as they were before the game.
::testing::AssertionResult leftAsFound(const Screen& now, const Screen& before) {
    if (now.attribute == before.attribute && now.inputMode == before.inputMode &&
        now.outputMode == before.outputMode && now.cols >= before.cols && now.rows >= before.rows)
        return ::testing::AssertionSuccess();
    char text[200];
    snprintf(text, sizeof text, "attribute %#x, input mode %#lx, output mode %#lx; before %#x, %#lx, %#lx",
             now.attribute, (unsigned long)now.inputMode, (unsigned long)now.outputMode, before.attribute,
             (unsigned long)before.inputMode, (unsigned long)before.outputMode);
    return ::testing::AssertionFailure() << text;
}

// A console not as the game leaves it: white on blue, Ctrl+C read as a key, Quick
// Edit on and no mouse input.
ConsoleSetup unusualConsole() {
    ConsoleSetup setup;
    setup.attribute = 0x1F;
    setup.inputMode = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS;
    return setup;
}

TEST(WindowsConsole, MovesAndAPlacementWithTheComputersAnswer) {
    GameConsole game;
    const BoardView view = startPlaying(game);
    const Possible next = placeAt(game, view, {1, 1}, {});
    EXPECT_FALSE(next.outcome.has_value());
    EXPECT_TRUE(game.running());
}

TEST(WindowsConsole, AResultThenTheNextRoundWithRows10And14Blank) {
    GameConsole game;
    const Possible result = playRoundOut(game, startPlaying(game), {});
    ASSERT_FALSE(HasFailure());
    const Score score = scoreAfter(result.outcome.value(), {});

    game.type(" ");
    // The computer opens round 2 on any cell; the score stays on row 12.
    std::vector<Possible> openings;
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            const CellRef opening{col, row};
            const BoardView view = BoardView::start(2, &opening);
            openings.push_back({view, std::nullopt, view.layout() + scoreLine(result.outcome.value(), score),
                                roundStartCaret(view)});
        }
    }
    const Possible round2 = awaitOneOf(game, openings, "Space on the result");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(round2.view.me, '0');

    // And round 2 plays on: the person's '0' goes where the cursor takes it.
    CellRef free{2, 2};
    if (round2.view.at(free) != Look::Blank) free = {2, 1};
    placeAt(game, round2.view, free, score, scoreLine(result.outcome.value(), score));
}

TEST(WindowsConsole, EscOnTheTitleSaysGoodbyeOnRow11AndEndsWithZero) {
    GameConsole game;
    awaitTitle(game);
    game.type("\x1b");
    EXPECT_EQ(game.waitExit(), 0u);
    EXPECT_TRUE(shows(game.screen(), titleLayout() + Layout{farewell(11)}, {12, 0}));
}

TEST(WindowsConsole, EscAfterAResultSaysGoodbyeOnRow17AndEndsWithZero) {
    GameConsole game;
    const Possible result = playRoundOut(game, startPlaying(game), {});
    ASSERT_FALSE(HasFailure());
    game.type("\x1b");
    EXPECT_EQ(game.waitExit(), 0u);
    EXPECT_TRUE(shows(game.screen(), result.layout + Layout{farewell(17)}, {18, 0}));
}

// Each way out puts back the colour and the modes the console had. A game that
// leads a process group of its own was started with Ctrl+C turned off, as
// launchers and IDEs start programs: Ctrl+C still ends it.
struct WayOut {
    const char* name;
    bool inARound;   // Space first, else on the title
    const char* by;  // "Esc", "Ctrl+C" or "Ctrl+Break"
    bool ownGroup;   // started with CREATE_NEW_PROCESS_GROUP
    DWORD exitCode;
    Pos caret;  // the farewell's, or column 0 below the game's screen
};

void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

class LeavingTheGame : public ::testing::TestWithParam<WayOut> {};

TEST_P(LeavingTheGame, LeavesTheConsoleAsFound) {
    const WayOut& way = GetParam();
    ConsoleSetup setup = unusualConsole();
    setup.ownGroup = way.ownGroup;
    GameConsole game(setup);
    BoardView view;
    Layout screen = titleLayout();
    if (way.inARound) {
        view = startPlaying(game);
        screen = view.layout();
    } else {
        awaitTitle(game);
    }
    ASSERT_FALSE(HasFailure());
    const DWORD playing = game.screen().inputMode;
    ASSERT_TRUE(playing & ENABLE_PROCESSED_INPUT) << "Ctrl+C must stay a signal while the game runs";
    EXPECT_TRUE((playing & ENABLE_MOUSE_INPUT) && !(playing & ENABLE_QUICK_EDIT_MODE))
        << "a click is input, not the start of a selection: input mode 0x" << std::hex << playing;

    const std::string by = way.by;
    if (by == "Esc") {
        game.type("\x1b");
        screen.push_back(farewell(11));
    } else if (by == "Ctrl+C") {
        game.press('C', 3, LEFT_CTRL_PRESSED);
    } else {
        if (!game.controlBreak())
            GTEST_SKIP() << "this console cannot send Ctrl+Break: GenerateConsoleCtrlEvent, error "
                         << GetLastError();
    }
    EXPECT_EQ(game.waitExit(), way.exitCode);
    const Screen after = game.screen();
    EXPECT_TRUE(leftAsFound(after, game.before()));
    EXPECT_TRUE(shows(after, screen, way.caret)) << "the game's screen stays, the prompt goes below it";
}

INSTANTIATE_TEST_SUITE_P(
    WindowsConsole, LeavingTheGame,
    ::testing::Values(
        WayOut{"EscOnTheTitle", false, "Esc", false, 0, {12, 0}},
        WayOut{"CtrlCOnTheTitle", false, "Ctrl+C", false, DWORD(STATUS_CONTROL_C_EXIT), {9, 0}},
        WayOut{"CtrlCInARound", true, "Ctrl+C", false, DWORD(STATUS_CONTROL_C_EXIT), {9, 0}},
        WayOut{"CtrlCOnTheTitleInItsOwnGroup", false, "Ctrl+C", true, DWORD(STATUS_CONTROL_C_EXIT), {9, 0}},
        WayOut{"CtrlCInARoundInItsOwnGroup", true, "Ctrl+C", true, DWORD(STATUS_CONTROL_C_EXIT), {9, 0}},
        WayOut{"CtrlBreakOnTheTitle", false, "Ctrl+Break", true, DWORD(STATUS_CONTROL_C_EXIT), {9, 0}},
        WayOut{"CtrlBreakInARound", true, "Ctrl+Break", true, DWORD(STATUS_CONTROL_C_EXIT), {9, 0}}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// The options answer and end, and leave the console exactly as it was: its colour,
// its modes and its size (a small console is not grown for them).
struct Option {
    const char* arguments;
    DWORD exitCode;
    const char* firstLine;
};

void PrintTo(const Option& option, std::ostream* os) { *os << option.arguments; }

class Options : public ::testing::TestWithParam<Option> {};

TEST_P(Options, AnswerWithoutTouchingTheConsole) {
    ConsoleSetup setup = unusualConsole();
    // Narrower than the game, which would grow it; its buffer tall enough to keep
    // the whole help, wrapped at 40 columns.
    setup.cols = 40;
    setup.rows = 40;
    setup.bufferRows = 80;
    setup.arguments = GetParam().arguments;
    GameConsole game(setup);
    EXPECT_EQ(game.waitExit(), GetParam().exitCode);
    const Screen after = game.screen();
    EXPECT_TRUE(leftAsFound(after, game.before()));
    EXPECT_EQ(after.cols, game.before().cols);
    EXPECT_EQ(after.rows, game.before().rows);
    const std::string first(GetParam().firstLine);
    std::string row0;
    for (int c = 0; c < int(first.size()) && c < after.cols; ++c) row0 += after.ch(0, c);
    EXPECT_EQ(row0, first) << after.dump();
}

INSTANTIATE_TEST_SUITE_P(WindowsConsole, Options,
                         ::testing::Values(Option{"--help", 0, "Usage: x-and-0"},
                                           Option{"--version", 0, "x-and-0 " XO_VERSION},
                                           Option{"--play", 2, "x-and-0: unknown argument"}),
                         [](const ::testing::TestParamInfo<Option>& info) {
                             return std::string(info.param.arguments + 2);
                         });

// A console smaller than the game grows to hold it, and is never made smaller.
struct Size {
    SHORT cols;
    SHORT rows;
    SHORT wantCols;
    SHORT wantRows;
};

void PrintTo(const Size& size, std::ostream* os) { *os << size.cols << "x" << size.rows; }

class ConsoleSize : public ::testing::TestWithParam<Size> {};

TEST_P(ConsoleSize, HoldsTheWholeGame) {
    const Size& size = GetParam();
    ConsoleSetup setup;
    setup.cols = size.cols;
    setup.rows = size.rows;
    GameConsole game(setup);
    awaitTitle(game);  // the rules line unwrapped
    const Screen title = game.screen();
    EXPECT_EQ(title.cols, size.wantCols);
    EXPECT_EQ(title.rows, size.wantRows);

    game.type(" ");
    const BoardView view = BoardView::start(1, nullptr);
    ASSERT_TRUE(showsSoon(game, view.layout(), roundStartCaret(view))) << "the grid intact, the title gone";
    const Possible result = playRoundOut(game, view, {});
    ASSERT_FALSE(HasFailure());
    game.type("\x1b");
    EXPECT_EQ(game.waitExit(), 0u);
    EXPECT_TRUE(shows(game.screen(), result.layout + Layout{farewell(17)}, {18, 0})) << "nothing scrolled";
}

INSTANTIATE_TEST_SUITE_P(WindowsConsole, ConsoleSize,
                         ::testing::Values(Size{40, 20, 44, 20}, Size{43, 18, 44, 19},
                                           Size{100, 30, 100, 30}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.cols) + "x" + std::to_string(info.param.rows);
                         });

// --players 2: two people take turns at the same keys, nobody answering a
// placement, the tentative mark the mover's. Player 2's O takes the middle
// column on the sixth mark, drawn with the result; Esc leaves from the prompt.
TEST(WindowsConsole, TwoPlayersPlayARoundToAWin) {
    ConsoleSetup setup;
    setup.arguments = "--players 2";
    GameConsole game(setup);
    ASSERT_TRUE(showsSoon(game, titleLayout(Against::Player2), kTitleCaret)) << "the title";
    game.type(" ");
    BoardView view = BoardView::startOfTwo(1);
    ASSERT_TRUE(showsSoon(game, view.layout(), roundStartCaret(view))) << "after Space";

    const std::vector<CellRef> marks = {{0, 0}, {1, 1}, {2, 2}, {1, 0}, {0, 2}, {1, 2}};  // X's first
    for (size_t k = 0; k < marks.size(); ++k) {
        moveTo(game, view, marks[k]);  // every step awaited, the mover's tentative mark with it
        ASSERT_FALSE(HasFailure());
        game.type("\r");
        view.at(marks[k]) = view.theirTurn ? Look::Theirs : Look::Mine;
        view.theirTurn = !view.theirTurn;
        if (k + 1 < marks.size()) {
            ASSERT_TRUE(showsSoon(game, view.layout(), kAfterGrid)) << "after mark " << k + 1;
        }
    }
    const Layout result = view.layout() + resultBlock(Outcome::Loss, 0, 1, Against::Player2);
    ASSERT_TRUE(showsSoon(game, result, kPromptCaret)) << "player 2's win";
    game.type("\x1b");
    EXPECT_EQ(game.waitExit(), 0u);
    EXPECT_TRUE(shows(game.screen(), result + Layout{farewell(17)}, {18, 0}));
}

// Ctrl+Left comes from _getch as 0xE0 's' and Ctrl+Home as 0xE0 'w': taken for
// game keys, they would move the cursor down and up. Each is followed by a key
// whose screen would show it.
TEST(WindowsConsole, CtrlLeftAndCtrlHomeAreNoKeys) {
    GameConsole game;
    BoardView view = startPlaying(game);
    ASSERT_FALSE(HasFailure());
    moveTo(game, view, {0, 1});
    ASSERT_FALSE(HasFailure());

    game.press(VK_HOME, 0, LEFT_CTRL_PRESSED | ENHANCED_KEY);
    moveTo(game, view, {1, 1});  // from row 0, had Ctrl+Home moved up
    ASSERT_FALSE(HasFailure());

    game.press(VK_LEFT, 0, LEFT_CTRL_PRESSED | ENHANCED_KEY);
    moveTo(game, view, {2, 1});  // on row 2, had Ctrl+Left moved down
    ASSERT_FALSE(HasFailure());

    game.press(VK_F1, 0);
    game.press(VK_LEFT, 0, ENHANCED_KEY);  // the plain arrow is a move key
    view.stepTowards({1, 1});
    moveTo(game, view, {2, 2});
}

// The rule for modified keys, as on a terminal: Alt+Enter does nothing, W A S D
// typed with Shift move, and Shift+Enter places. Each is followed by a key whose
// screen would show a mark placed by Alt+Enter, or a move not made.
TEST(WindowsConsole, AltEnterDoesNothingShiftDMovesShiftEnterPlaces) {
    GameConsole game;
    BoardView view = startPlaying(game);
    ASSERT_FALSE(HasFailure());
    game.press(VK_RETURN, '\r', LEFT_ALT_PRESSED);
    game.press(VK_RETURN, '\r', ENHANCED_KEY | RIGHT_ALT_PRESSED);
    game.press('D', 'D', SHIFT_PRESSED);
    view.move('d');
    ASSERT_TRUE(showsSoon(game, view.layout(), kAfterGrid)) << "after Alt+Enter twice and Shift+D";
    game.press('S', 'S', SHIFT_PRESSED);
    view.move('s');
    ASSERT_TRUE(showsSoon(game, view.layout(), kAfterGrid)) << "after Shift+S";
    game.press(VK_RETURN, '\r', SHIFT_PRESSED);
    view.at(view.cursor) = Look::Mine;
    awaitOneOf(game, afterPlacement(view, {}, {}), "Shift+Enter");
}

// ---- arrows, the keypad and the mouse ------------------------------------------

// Where a cell's mark is on the screen.
Pos markOf(CellRef c) { return {3 + 2 * c.row, 2 + 4 * c.col}; }

void pressArrow(GameConsole& game, char key, DWORD state) {
    const WORD arrows[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
    game.press(arrows[std::string("wsad").find(key)], 0, state);
}

// The grey arrows come from _getch as 0xE0 and a code, the keypad's (NumLock off) as 0.
struct ArrowKeys {
    const char* name;
    DWORD state;
};

void PrintTo(const ArrowKeys& keys, std::ostream* os) { *os << keys.name; }

class Arrows : public ::testing::TestWithParam<ArrowKeys> {};

// Round the board's edge and across it, as w a s d would go; then the keypad's Enter places.
TEST_P(Arrows, WalkAsTheReferenceMovesAndTheKeypadsEnterPlaces) {
    GameConsole game;
    BoardView view = startPlaying(game);
    ASSERT_FALSE(HasFailure());
    for (char key : std::string("awdddwsssdaaaswwwdsdsa")) {
        pressArrow(game, key, GetParam().state);
        view.move(key);
        ASSERT_TRUE(showsSoon(game, view.layout(), kAfterGrid)) << "after the arrow for " << key;
    }
    game.press(VK_RETURN, '\r', ENHANCED_KEY);
    view.at(view.cursor) = Look::Mine;
    awaitOneOf(game, afterPlacement(view, {}, {}), "the keypad's Enter");
}

INSTANTIATE_TEST_SUITE_P(WindowsConsole, Arrows,
                         ::testing::Values(ArrowKeys{"Grey", ENHANCED_KEY}, ArrowKeys{"Keypad", 0}),
                         [](const ::testing::TestParamInfo<ArrowKeys>& info) {
                             return std::string(info.param.name);
                         });

// From the middle, arrows down and right with each modifier, the mouse's other
// buttons, its wheel, a drag and modified clicks on the corner below them, and a
// click on the grid's line; then a plain up. Had anything moved the cursor, the
// up would not end straight above the middle.
TEST(WindowsConsole, ModifiedArrowsAndOtherMouseEventsDoNothing) {
    GameConsole game;
    BoardView view = startPlaying(game);
    moveTo(game, view, {1, 1});
    ASSERT_FALSE(HasFailure());
    for (DWORD modifier :
         {SHIFT_PRESSED, LEFT_CTRL_PRESSED, LEFT_ALT_PRESSED, RIGHT_CTRL_PRESSED | RIGHT_ALT_PRESSED})
        for (DWORD grey : {DWORD(ENHANCED_KEY), DWORD(0)})
            for (char key : {'s', 'd'}) pressArrow(game, key, modifier | grey);
    const Pos corner = markOf({2, 2});
    game.mouse(corner, RIGHTMOST_BUTTON_PRESSED);
    game.mouse(corner, FROM_LEFT_2ND_BUTTON_PRESSED);
    game.mouse(corner, 0xFF880000, MOUSE_WHEELED);  // a turn down
    game.mouse(corner, FROM_LEFT_1ST_BUTTON_PRESSED, MOUSE_MOVED);
    for (DWORD modifier : {SHIFT_PRESSED, LEFT_CTRL_PRESSED, LEFT_ALT_PRESSED})
        game.mouse(corner, FROM_LEFT_1ST_BUTTON_PRESSED, 0, modifier);
    game.click({6, 10});  // the line between the last two rows
    game.type("w");
    view.stepTowards({1, 0});
    EXPECT_TRUE(showsSoon(game, view.layout(), kAfterGrid));
}

// The wheel scrolls the window of wine's console off the board whatever the input
// mode (three notches show rows 9 to 33), and tells the game nothing; the caret set
// after the next key would bring back only its own row. The game brings back all
// the rows it draws on: with the next frame, after a key that changes nothing as
// after a move, and with the wheel's own records where a console gives them, or
// with the pointer's next move, before any key.
TEST(WindowsConsole, AfterTheWheelTheWholeGameComesBackInView) {
    ConsoleSetup setup;
    setup.bufferRows = 150;  // room to scroll, as in a console wine makes
    GameConsole game(setup);
    BoardView view = startPlaying(game);
    ASSERT_FALSE(HasFailure());
    const auto inView = [](const Screen& s) { return s.window.Top == 0 && s.window.Bottom >= 18; };
    const auto rows = [](const Screen& s) {
        return "the window shows rows " + std::to_string(s.window.Top) + " to " +
               std::to_string(s.window.Bottom);
    };
    const Pos middle = markOf({1, 1});
    const DWORD notchDown = 0xFF880000;  // -120 in the high word

    struct Step {
        const char* after;
        std::function<void()> act;
        char move;  // the move key it is, or 0
    };
    const Step steps[] = {
        {"a key that changes nothing", [&] { game.type("q"); }, 0},
        {"a move", [&] { game.type("s"); }, 's'},
        {"the wheel's records",
         [&] {
             for (int i = 0; i < 3; ++i) game.mouse(middle, notchDown, MOUSE_WHEELED);
         },
         0},
        {"a move of the pointer",
         [&] {
             game.mouse({20, 60}, 0, MOUSE_MOVED);
         },
         0},
    };
    Pos caret = roundStartCaret(view);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.after);
        game.scrollWindow(9);
        ASSERT_FALSE(inView(game.screen())) << rows(game.screen());
        step.act();
        if (step.move) {
            view.move(step.move);
            caret = kAfterGrid;
        }
        const Screen s = game.waitFor(inView);
        EXPECT_TRUE(inView(s)) << rows(s);
        EXPECT_TRUE(showsSoon(game, view.layout(), caret));
    }
}

class ClickOnACell : public ::testing::TestWithParam<CellRef> {};

// From the start, a click on another cell moves the cursor there; on the
// highlighted cell it places the mark, and the computer answers.
TEST_P(ClickOnACell, MovesThereOrPlaces) {
    GameConsole game;
    BoardView view = startPlaying(game);
    ASSERT_FALSE(HasFailure());
    const CellRef target = GetParam();
    game.click(markOf(target));
    if (target == view.cursor) {
        view.at(target) = Look::Mine;
        awaitOneOf(game, afterPlacement(view, {}, {}), "a click on the highlighted cell");
    } else {
        while (view.stepTowards(target)) {
        }
        EXPECT_TRUE(showsSoon(game, view.layout(), kAfterGrid));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowsConsole, ClickOnACell,
                         ::testing::Values(CellRef{0, 0}, CellRef{1, 0}, CellRef{2, 0}, CellRef{0, 1},
                                           CellRef{1, 1}, CellRef{2, 1}, CellRef{0, 2}, CellRef{1, 2},
                                           CellRef{2, 2}),
                         [](const ::testing::TestParamInfo<CellRef>& info) {
                             return "Column" + std::to_string(info.param.col) + "Row" +
                                    std::to_string(info.param.row);
                         });

// A click right of a free cell's mark moves there, one left of it places.
TEST(WindowsConsole, TheColumnsBesideAMarkAreItsCell) {
    GameConsole game;
    BoardView view = startPlaying(game);
    ASSERT_FALSE(HasFailure());
    const Pos corner = markOf({2, 2});
    game.click({corner.row, corner.col + 1});
    while (view.stepTowards({2, 2})) {
    }
    ASSERT_TRUE(showsSoon(game, view.layout(), kAfterGrid));
    game.click({corner.row, corner.col - 1});
    view.at({2, 2}) = Look::Mine;
    awaitOneOf(game, afterPlacement(view, {}, {}), "a click beside the highlighted cell's mark");
}

// Events that are no press of the left button, on a button.
void otherMouseEvents(GameConsole& game, Pos at) {
    game.mouse(at, RIGHTMOST_BUTTON_PRESSED);
    game.mouse(at, 0xFF880000, MOUSE_WHEELED);
    game.mouse(at, FROM_LEFT_1ST_BUTTON_PRESSED, 0, SHIFT_PRESSED);
}

// The title's buttons. Beforehand, the other one is tried with everything but a
// left press, and the line is clicked beside both; the arrows do nothing there.
TEST(WindowsConsole, PlayOnTheTitleIsAButton) {
    GameConsole game;
    awaitTitle(game);
    otherMouseEvents(game, {2, 22});
    for (Pos beside : {Pos{2, 0}, Pos{2, 15}, Pos{2, 35}, Pos{3, 5}}) game.click(beside);
    pressArrow(game, 's', ENHANCED_KEY);
    game.click({2, 14});  // the right edge of |PLAY - Space|
    const BoardView view = BoardView::start(1, nullptr);
    EXPECT_TRUE(showsSoon(game, view.layout(), roundStartCaret(view)));
}

TEST(WindowsConsole, LeaveOnTheTitleIsAButton) {
    GameConsole game;
    awaitTitle(game);
    otherMouseEvents(game, {2, 1});
    game.click({2, 22});  // the left edge of |LEAVE - Esc|
    EXPECT_EQ(game.waitExit(), 0u);
    EXPECT_TRUE(shows(game.screen(), titleLayout() + Layout{farewell(11)}, {12, 0}));
}

// The prompt's buttons, after a round played out with the keys.
TEST(WindowsConsole, ContinueAtThePromptIsAButton) {
    GameConsole game;
    playRoundOut(game, startPlaying(game), {});
    ASSERT_FALSE(HasFailure());
    otherMouseEvents(game, {14, 21});
    game.click({14, 16});  // between the two
    game.click({14, 15});  // the last letter of "Continue - Space"
    const Screen s =
        game.waitFor([](const Screen& now) { return now.ch(0, 3) == 'R' && now.ch(0, 9) == '2'; });
    EXPECT_EQ(s.ch(0, 9), '2') << "round 2:\n" << s.dump();
}

TEST(WindowsConsole, LeaveAtThePromptIsAButton) {
    GameConsole game;
    const Possible result = playRoundOut(game, startPlaying(game), {});
    ASSERT_FALSE(HasFailure());
    otherMouseEvents(game, {14, 0});
    game.click({14, 21});  // the first letter of "Leave - Esc"
    EXPECT_EQ(game.waitExit(), 0u);
    EXPECT_TRUE(shows(game.screen(), result.layout + Layout{farewell(17)}, {18, 0}));
}

// --no-mouse: the input mode is left as found but for Ctrl+C, even where it
// already reports the mouse, and its clicks do nothing.
TEST(WindowsConsole, NoMouseLeavesTheInputModeAloneAndClicksDoNothing) {
    ConsoleSetup setup = unusualConsole();
    setup.inputMode |= ENABLE_MOUSE_INPUT;
    setup.arguments = "--no-mouse";
    GameConsole game(setup);
    BoardView view = startPlaying(game);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(game.screen().inputMode, game.before().inputMode | ENABLE_PROCESSED_INPUT);
    game.click(markOf({1, 1}));
    game.type("s");  // had the click moved, the cursor would be below the middle
    view.stepTowards({0, 1});
    EXPECT_TRUE(showsSoon(game, view.layout(), kAfterGrid));
    game.press('C', 3, LEFT_CTRL_PRESSED);
    EXPECT_EQ(game.waitExit(), DWORD(STATUS_CONTROL_C_EXIT));
    EXPECT_TRUE(leftAsFound(game.screen(), game.before()));
}
}  // namespace
}  // namespace xo_win
