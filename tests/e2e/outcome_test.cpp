// Finishing rounds: wins, losses and ties, the result block with the running
// score, the next round, and leaving from the prompt.
//
// Each scenario freezes the clock at a second chosen so that its key script
// really makes the case happen: the seed fixes every cell the computer picks
// (with the C library's generator on Linux), listed here as the test expects
// to see them. Cells are {column, row}, {0, 0} at the top left.
#include <cstdlib>
#include <optional>

#include "game_screen.h"

namespace xo_e2e {
namespace {

using e2e::Pos;

struct RoundScript {
    std::vector<CellRef> mine;    // where the person places, in order
    std::vector<CellRef> theirs;  // the computer's marks in order, its opening first in even rounds
    Outcome outcome;
};

struct Scenario {
    const char* name;
    long clock;
    std::vector<RoundScript> rounds;
    std::optional<CellRef> nextOpening;  // the computer's opening mark in the round after
};

const RoundScript kWinOnTheLeftColumn{{{0, 0}, {0, 1}, {0, 2}}, {{1, 0}, {2, 1}, {1, 1}}, Outcome::Win};

const Scenario kScenarios[] = {
    // The computer's reply to the winning mark, (1,1), is never drawn.
    {"WinHidesTheComputersLastReply", kNewYear2026, {kWinOnTheLeftColumn}, CellRef{2, 0}},
    // The winning mark completes the middle column; the computer's reply then
    // completes the left column, and is hidden: a win all the same.
    {"WinEvenWhenTheReplyCompletesAComputerLine",
     kNewYear2026 + 1,
     {{{{1, 1}, {1, 0}, {2, 1}, {1, 2}}, {{0, 1}, {2, 0}, {0, 2}, {0, 0}}, Outcome::Win}},
     CellRef{2, 1}},
    {"LossOnTheComputersDiagonal",
     kNewYear2026,
     {{{{2, 1}, {0, 0}, {1, 2}, {2, 2}}, {{0, 2}, {2, 0}, {0, 1}, {1, 1}}, Outcome::Loss}},
     CellRef{1, 0}},
    // Round 2 is the computer's: its fifth mark fills the board and
    // completes the right column, a loss rather than a tie. Round 3 then
    // starts on an empty board with the person's X.
    {"LossOnTheComputersFifthMarkThatFillsTheBoard",
     kNewYear2026,
     {kWinOnTheLeftColumn,
      {{{0, 0}, {0, 2}, {1, 0}, {1, 1}}, {{2, 0}, {0, 1}, {2, 1}, {1, 2}, {2, 2}}, Outcome::Loss}},
     std::nullopt},
    // The person's fifth mark fills the board; there is nothing to reply.
    {"TieOnThePersonsFifthMark",
     kNewYear2026,
     {{{{2, 0}, {0, 1}, {0, 0}, {1, 2}, {1, 1}}, {{0, 2}, {2, 1}, {1, 0}, {2, 2}}, Outcome::Tie}},
     CellRef{1, 0}},
};

void PrintTo(const Scenario& sc, std::ostream* out) { *out << sc.name; }

constexpr Pos kPromptCaret{14, 32};

class Outcomes : public ::testing::TestWithParam<Scenario> {};

TEST_P(Outcomes, PlayedOutAsScripted) {
    const Scenario& sc = GetParam();
    e2e::PtySession s(gameOptions(sc.clock));
    startPlaying(s);

    int you = 0, calculator = 0;
    Layout score;  // stays on row 12 through the next round
    for (size_t r = 0; r < sc.rounds.size(); ++r) {
        const RoundScript& round = sc.rounds[r];
        const bool computerBegins = r % 2 == 1;
        BoardView view = BoardView::start(int(r) + 1, computerBegins ? &round.theirs[0] : nullptr);
        SCOPED_TRACE("round " + std::to_string(r + 1));
        ASSERT_TRUE(shows(s, view.layout() + score)) << "at the start";
        EXPECT_EQ(s.cursor(), roundStartCaret(view));

        size_t reply = computerBegins ? 1 : 0;
        for (size_t k = 0; k < round.mine.size(); ++k) {
            const bool last = k + 1 == round.mine.size();
            moveTo(s, view, round.mine[k]);
            s.press("\r");
            view.at(round.mine[k]) = Look::Mine;
            if (reply < round.theirs.size()) {
                // After a win the computer's reply is on the board but not drawn.
                if (!(last && round.outcome == Outcome::Win)) view.at(round.theirs[reply]) = Look::Theirs;
                ++reply;
            }
            if (!last) {
                ASSERT_TRUE(shows(s, view.layout() + score)) << "after placing mark " << k + 1;
                EXPECT_EQ(s.cursor(), kAfterGrid);
            }
        }
        ASSERT_EQ(reply, round.theirs.size()) << "the script lists more computer marks than it can place";

        you += round.outcome == Outcome::Win;
        calculator += round.outcome == Outcome::Loss;
        Layout result = resultBlock(round.outcome, you, calculator);
        ASSERT_TRUE(shows(s, view.layout() + result)) << "at the end of the round";
        EXPECT_EQ(s.cursor(), kPromptCaret);
        score = scoreLine(round.outcome, you, calculator);

        // Keys other than Space and Esc do nothing at the prompt, q too
        // (but with --screen-reader).
        Snapshot atPrompt = snapshot(s);
        for (const char* key : {"\r", "d", "\x1b[A", "q", "Q"}) s.press(key);
        EXPECT_TRUE(same(atPrompt, snapshot(s))) << "keys at the prompt";
        s.press(" ");
    }

    // The next round: rows 10 and 14 blank again, the score still on row 12.
    const int next = int(sc.rounds.size()) + 1;
    BoardView view = BoardView::start(next, sc.nextOpening ? &*sc.nextOpening : nullptr);
    SCOPED_TRACE("start of round " + std::to_string(next));
    EXPECT_TRUE(shows(s, view.layout() + score));
    EXPECT_EQ(s.cursor(), roundStartCaret(view));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Outcomes, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Leaving, EscAtThePromptSaysGoodbyeThreeRowsBelowIt) {
    const Scenario& sc = kScenarios[2];  // one lost round
    e2e::PtySession s(gameOptions(sc.clock));
    startPlaying(s);
    BoardView view = BoardView::start(1, nullptr);
    const RoundScript& round = sc.rounds[0];
    for (size_t k = 0; k < round.mine.size(); ++k) {
        moveTo(s, view, round.mine[k]);
        s.press("\r");
        view.at(round.mine[k]) = Look::Mine;
        view.at(round.theirs[k]) = Look::Theirs;
    }
    Layout expected = view.layout() + resultBlock(Outcome::Loss, 0, 1);
    ASSERT_TRUE(shows(s, expected));
    ASSERT_EQ(s.cursor(), kPromptCaret);

    s.send("\x1b");
    e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    expected.push_back(farewell(17));
    EXPECT_TRUE(shows(s, expected));
    EXPECT_EQ(s.cursor(), (Pos{18, 0}));
    EXPECT_EQ(s.penForeground(), e2e::kDefaultColour) << "colours not reset at exit";
    EXPECT_TRUE(sameModes(s.modes(), s.initialModes()));
    EXPECT_EQ(s.stderrText(), "");
}

// Many rounds, whatever they bring: the person always takes the free cell
// nearest the cursor. Each round starts as it should for its number, the
// score line keeps the previous result until the round ends and then counts
// every outcome, and the label grows past round 9.
TEST(ManyRounds, ScoreCountsEveryRoundAndTheLabelGrowsPastNine) {
    e2e::PtySession s(gameOptions(kNewYear2026 + 7));
    startPlaying(s);

    int you = 0, calculator = 0;
    Layout score;
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The computer's opening in even rounds is whatever green X is there (a blank
        // may keep any foreground).
        std::optional<CellRef> opening;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (s.cell(3 + 2 * j, 2 + 4 * i).ch == "X" &&
                    s.cell(3 + 2 * j, 2 + 4 * i).fg == ansi(kTheirs).fg)
                    opening = CellRef{i, j};
        ASSERT_EQ(opening.has_value(), round % 2 == 0) << s.dump();
        BoardView view = BoardView::start(round, opening ? &*opening : nullptr);
        ASSERT_TRUE(shows(s, view.layout() + score)) << "at the start";
        if (round == 10) break;

        while (s.text(14, 0, 8) != "Continue") {
            std::optional<CellRef> target;
            int best = 99;
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    bool free = view.at({i, j}) == Look::Blank || view.at({i, j}) == Look::Tentative;
                    int d = std::abs(i - view.cursor.col) + std::abs(j - view.cursor.row);
                    if (free && d < best) best = d, target = CellRef{i, j};
                }
            }
            ASSERT_TRUE(target) << "no free cell, yet no result\n" << s.dump();
            moveTo(s, view, *target);
            s.press("\r");
            view.at(*target) = Look::Mine;
            // The computer's reply: the one new mark of its symbol on screen.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (view.at({i, j}) == Look::Blank && s.cell(3 + 2 * j, 2 + 4 * i).ch[0] == view.theirs())
                        view.at({i, j}) = Look::Theirs;
        }
        const std::string message = s.text(10, 0, 20);
        Outcome o = message.find("won") != std::string::npos    ? Outcome::Win
                    : message.find("lost") != std::string::npos ? Outcome::Loss
                                                                : Outcome::Tie;
        you += o == Outcome::Win;
        calculator += o == Outcome::Loss;
        Layout result = resultBlock(o, you, calculator);
        ASSERT_TRUE(shows(s, view.layout() + result)) << "at the end of the round";
        score = scoreLine(o, you, calculator);
        s.press(" ");
    }
}

}  // namespace
}  // namespace xo_e2e
