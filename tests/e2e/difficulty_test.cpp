// The computer's levels, played in a terminal: hard never lets a person win,
// medium blocks a line a person builds with the mouse, easy is the original
// computer to the byte, every screen stays the original's, and a level the game
// does not know is refused. Cells are {column, row}, {0, 0} at the top left.
#include <optional>
#include <string>
#include <vector>

#include "game_screen.h"

namespace xo_e2e {
namespace {

using e2e::Pos;

const std::string kUsage =
    "Usage: x-and-0 [--no-mouse] [--screen-reader] [--difficulty LEVEL]\n"
    "               [--players N]\n"
    "   or: x-and-0 --help | --version";

constexpr CellRef kLines[8][3] = {
    {{0, 0}, {0, 1}, {0, 2}}, {{1, 0}, {1, 1}, {1, 2}}, {{2, 0}, {2, 1}, {2, 2}}, {{0, 0}, {1, 0}, {2, 0}},
    {{0, 1}, {1, 1}, {2, 1}}, {{0, 2}, {1, 2}, {2, 2}}, {{0, 0}, {1, 1}, {2, 2}}, {{2, 0}, {1, 1}, {0, 2}},
};

bool isFree(const BoardView& v, CellRef c) { return v.at(c) == Look::Blank || v.at(c) == Look::Tentative; }

// The free cell that completes a line of `who`'s, if there is one.
std::optional<CellRef> completing(const BoardView& v, Look who) {
    for (const auto& line : kLines) {
        int held = 0;
        std::optional<CellRef> free;
        for (CellRef c : line) {
            if (v.at(c) == who) held++;
            if (isFree(v, c)) free = c;
        }
        if (held == 2 && free) return free;
    }
    return std::nullopt;
}

// A person who takes a line when they can, blocks the computer's when they must,
// and otherwise plays any free cell, from a generator of their own.
class Person {
public:
    explicit Person(unsigned seed) : state_(seed) {}
    CellRef choose(const BoardView& v) {
        if (auto c = completing(v, Look::Mine)) return *c;
        if (auto c = completing(v, Look::Theirs)) return *c;
        std::vector<CellRef> free;
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                if (isFree(v, {i, j})) free.push_back({i, j});
        state_ = state_ * 1103515245u + 12345u;
        return free[(state_ >> 16) % free.size()];
    }

private:
    unsigned state_;
};

// Rounds played out one after the other, every screen checked against the original's.
struct Match {
    explicit Match(e2e::PtySession& session) : s(session) {}
    e2e::PtySession& s;
    int round = 0, you = 0, calculator = 0;
    Layout score;  // the last round's score line, on row 12 through the next round

    // Plays the next round to its result block, then answers the prompt with `answer`.
    void playRound(Person& person, Outcome& outcome, const char* answer = " ") {
        ++round;
        SCOPED_TRACE("round " + std::to_string(round));
        // The computer's opening in even rounds: the green X on the board.
        std::optional<CellRef> opening;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (s.cell(onMark({i, j}).row, onMark({i, j}).col).ch == "X" &&
                    s.cell(onMark({i, j}).row, onMark({i, j}).col).fg == ansi(kTheirs).fg)
                    opening = CellRef{i, j};
        ASSERT_EQ(opening.has_value(), round % 2 == 0) << s.dump();
        BoardView view = BoardView::start(round, opening ? &*opening : nullptr);
        ASSERT_TRUE(shows(s, view.layout() + score)) << "at the start";

        for (int placed = 0; s.text(14, 0, 8) != "Continue"; placed++) {
            ASSERT_LT(placed, 5) << "five marks placed, yet no result\n" << s.dump();
            const CellRef target = person.choose(view);
            moveTo(s, view, target);
            s.press("\r");
            view.at(target) = Look::Mine;
            // The computer's reply: the one new mark of its symbol on screen.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (view.at({i, j}) == Look::Blank &&
                        s.cell(onMark({i, j}).row, onMark({i, j}).col).ch[0] == view.theirs())
                        view.at({i, j}) = Look::Theirs;
            if (s.text(14, 0, 8) != "Continue") {
                ASSERT_TRUE(shows(s, view.layout() + score)) << "after placing mark " << placed + 1;
            }
        }
        const std::string message = s.text(10, 0, 20);
        outcome = message.find("won") != std::string::npos    ? Outcome::Win
                  : message.find("lost") != std::string::npos ? Outcome::Loss
                                                              : Outcome::Tie;
        you += outcome == Outcome::Win;
        calculator += outcome == Outcome::Loss;
        ASSERT_TRUE(shows(s, view.layout() + resultBlock(outcome, you, calculator))) << "at the end";
        score = scoreLine(outcome, you, calculator);
        if (*answer == ' ')
            s.press(answer);
        else
            s.send(answer);
    }
};

// ---- hard ---------------------------------------------------------------------

struct Opponent {
    const char* name;
    std::vector<std::string> arguments;
    bool beatable;
    long clock;
    unsigned person;  // the seed of the person's own choices
};

void PrintTo(const Opponent& o, std::ostream* out) { *out << o.name; }

class AgainstAPerson : public ::testing::TestWithParam<Opponent> {};

// Twenty rounds, ten begun by each side: the person beats the original computer,
// and, with the same seed and the same choices, never the hard one.
TEST_P(AgainstAPerson, WinsOnlyAgainstTheOriginal) {
    const Opponent& opponent = GetParam();
    e2e::PtySession s(withArguments(opponent.arguments, opponent.clock));
    startPlaying(s);
    Match match(s);
    Person person(opponent.person);
    int wins = 0, played = 0;
    for (int r = 0; r < 20; r++) {
        Outcome o;
        ASSERT_NO_FATAL_FAILURE(match.playRound(person, o));
        wins += o == Outcome::Win;
        played++;
    }
    EXPECT_EQ(played, 20);
    if (opponent.beatable)
        EXPECT_GT(wins, 0) << "the person never won: the test would not see a computer that lets them";
    else
        EXPECT_EQ(wins, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Difficulty, AgainstAPerson,
    ::testing::Values(
        Opponent{"Easy", {}, true, kNewYear2026 + 3, 2026},
        Opponent{"Hard", {"--difficulty", "hard"}, false, kNewYear2026 + 3, 2026},
        Opponent{"HardWithoutTheMouse", {"--no-mouse", "--difficulty=hard"}, false, kNewYear2026 + 4, 77}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- medium -------------------------------------------------------------------

struct Seeded {
    const char* name;
    long clock;
    std::vector<std::string> arguments;
};

void PrintTo(const Seeded& c, std::ostream* out) { *out << c.name; }

class MediumWithClicks : public ::testing::TestWithParam<Seeded> {};

// The person places on the top-left cell and then, with clicks, on a second cell of
// a line through it that the computer's first reply left open: the computer's next
// reply takes the third cell of that line.
TEST_P(MediumWithClicks, BlocksYourTwoInARow) {
    e2e::PtySession s(withArguments(GetParam().arguments, GetParam().clock));
    startPlaying(s);
    BoardView view = BoardView::start(1, nullptr);
    auto click = [&](CellRef c) {
        s.click(onMark(c).row, onMark(c).col);
        while (view.stepTowards(c)) {
        }
    };
    auto replyOn = [&]() -> std::optional<CellRef> {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (view.at({i, j}) == Look::Blank &&
                    s.cell(onMark({i, j}).row, onMark({i, j}).col).ch == "O")
                    return CellRef{i, j};
        return std::nullopt;
    };

    click({0, 0});  // on the highlighted cell: placed
    view.at({0, 0}) = Look::Mine;
    const std::optional<CellRef> first = replyOn();
    ASSERT_TRUE(first) << s.dump();
    view.at(*first) = Look::Theirs;
    ASSERT_TRUE(shows(s, view.layout()));

    const CellRef* open = nullptr;  // a line through {0, 0} with both other cells free
    for (const auto& line : kLines)
        if (line[0] == CellRef{0, 0} && isFree(view, line[1]) && isFree(view, line[2])) open = line;
    ASSERT_NE(open, nullptr);
    click(open[1]);  // the cursor goes there
    click(open[1]);  // and places
    view.at(open[1]) = Look::Mine;
    const std::optional<CellRef> second = replyOn();
    ASSERT_TRUE(second) << s.dump();
    EXPECT_EQ(second->col, open[2].col);
    EXPECT_EQ(second->row, open[2].row);
    view.at(*second) = Look::Theirs;
    EXPECT_TRUE(shows(s, view.layout()));
    EXPECT_EQ(s.cursor(), kAfterGrid);
}

INSTANTIATE_TEST_SUITE_P(
    Difficulty, MediumWithClicks,
    ::testing::Values(Seeded{"NewYear", kNewYear2026, {"--difficulty", "medium"}},
                      Seeded{"SecondLater", kNewYear2026 + 1, {"--difficulty=medium"}},
                      Seeded{"TwoSecondsLater", kNewYear2026 + 2, {"--difficulty", "medium"}},
                      Seeded{"ADayLater", kNewYear2026 + 86400, {"--difficulty", "medium"}}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- easy ---------------------------------------------------------------------

// The same clock and the same person: easy, asked for or not, and one player,
// asked for or not, send the terminal the same bytes, from the title to the
// farewell.
TEST(Easy, IsTheOriginalToTheByte) {
    std::optional<std::string> original;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--difficulty", "easy"}, {"--difficulty=easy"}, {"--players", "1"}}) {
        SCOPED_TRACE(describe(arguments));
        e2e::PtySession s(withArguments(arguments, kNewYear2026 + 5));
        startPlaying(s);
        Match match(s);
        Person person(7);
        for (int r = 0; r < 4; r++) {
            Outcome o;
            ASSERT_NO_FATAL_FAILURE(match.playRound(person, o, r < 3 ? " " : "\x1b"));
        }
        const e2e::ExitStatus st = s.waitExit();
        EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
        if (!original)
            original = s.output();
        else
            EXPECT_TRUE(s.output() == *original) << "the bytes sent differ from the game's without a level";
    }
}

// ---- the command line ------------------------------------------------------------

struct Refusal {
    std::vector<std::string> arguments;
    std::string message;
};

TEST(DifficultyOption, RefusedWithTheChoicesAndStatus2) {
    const std::string choices = " (easy, medium, hard)";
    const Refusal refusals[] = {
        {{"--difficulty"}, "x-and-0: --difficulty needs a level" + choices},
        {{"--no-mouse", "--difficulty"}, "x-and-0: --difficulty needs a level" + choices},
        {{"--difficulty", "impossible"}, "x-and-0: unknown difficulty 'impossible'" + choices},
        {{"--difficulty=impossible"}, "x-and-0: unknown difficulty 'impossible'" + choices},
        {{"--difficulty=Hard"}, "x-and-0: unknown difficulty 'Hard'" + choices},
        {{"--difficulty="}, "x-and-0: unknown difficulty ''" + choices},
        {{"--difficulty", "--no-mouse"}, "x-and-0: unknown difficulty '--no-mouse'" + choices},
        {{"--difficulty", "hard", "--difficulty", "hard"}, "x-and-0: repeated difficulty 'hard'" + choices},
        {{"--difficulty=easy", "--no-mouse", "--difficulty", "medium"},
         "x-and-0: repeated difficulty 'medium'" + choices},
        // The refusals there were before, with a level beside them.
        {{"--difficulty", "hard", "extra"}, "x-and-0: extra argument 'extra'"},
        {{"--difficulty", "hard", "--help"}, "x-and-0: extra argument '--help'"},
        {{"--help", "--difficulty", "hard"}, "x-and-0: extra argument '--difficulty'"},
        {{"--difficulty=hard", "--no-mouse", "--no-mouse"}, "x-and-0: extra argument '--no-mouse'"},
        {{"--difficultyhard"}, "x-and-0: unknown argument '--difficultyhard'"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(describe(r.arguments));
        e2e::PtySession s(withArguments(r.arguments));
        const e2e::ExitStatus st = s.waitExit();
        EXPECT_TRUE(st.exited && st.code == 2) << st.describe();
        EXPECT_EQ(s.stderrText(), r.message + "\n" + kUsage + "\n");
        EXPECT_EQ(s.output(), "") << "the terminal was sent something";
        EXPECT_TRUE(sameModes(s.modes(), s.initialModes()));
    }
}

// A level, alone or with --no-mouse in either order, starts the game on the
// original title screen, the mouse reported unless --no-mouse says otherwise.
TEST(DifficultyOption, AcceptedBesideNoMouseInEitherOrder) {
    const struct {
        std::vector<std::string> arguments;
        bool mouse;
    } cases[] = {
        {{"--difficulty", "hard"}, true},
        {{"--no-mouse", "--difficulty", "medium"}, false},
        {{"--difficulty=easy", "--no-mouse"}, false},
        {{"--difficulty", "hard", "--no-mouse"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        e2e::PtySession s(withArguments(c.arguments));
        waitForTitle(s);
        EXPECT_TRUE(shows(s, titleLayout()));
        EXPECT_EQ(s.mouseReporting(), c.mouse);
        s.send("\x1b");
        const e2e::ExitStatus st = s.waitExit();
        EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
        EXPECT_EQ(s.stderrText(), "");
    }
}

}  // namespace
}  // namespace xo_e2e
