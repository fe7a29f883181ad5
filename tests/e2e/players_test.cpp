// Two people at one keyboard (--players 2), in a terminal: rounds played out
// by scripted keys and clicks, every screen read back. The one who plays X
// begins: player 1 in odd rounds, player 2 in even ones. Nobody answers a
// placement; the other player moves next, and the tentative mark is theirs.
// Cells are {column, row}, {0, 0} at the top left.
#include <string>
#include <vector>

#include "game_screen.h"

namespace xo_e2e {
namespace {

using e2e::Pos;

constexpr Pos kPromptCaret{14, 32};

struct TwoPlayerRound {
    std::vector<CellRef> marks;  // where the marks go in turn, X's first
    Outcome outcome;             // Win: player 1's, Loss: player 2's
    bool clicks;                 // each mark placed with the mouse: a click there, and one more
};

struct Match {
    const char* name;
    std::vector<TwoPlayerRound> rounds;
};

void PrintTo(const Match& m, std::ostream* out) { *out << m.name; }

const Match kMatches[] = {
    {"EachBegunByTheOneWithX",
     {
         // Player 1's X, the left column.
         {{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}, Outcome::Win, false},
         // Player 2's X, the middle column, with the mouse.
         {{{1, 1}, {0, 0}, {1, 0}, {2, 2}, {1, 2}}, Outcome::Loss, true},
         // Player 2's O, the middle column, on the sixth mark.
         {{{0, 0}, {1, 1}, {2, 2}, {1, 0}, {0, 2}, {1, 2}}, Outcome::Loss, false},
         // Player 1's 0 blocks player 2's top row with a diagonal.
         {{{0, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 0}, {2, 0}}, Outcome::Win, false},
     }},
    {"ATieThenAWinThatFillsTheBoard",
     {
         // Player 1's fifth X fills the board: no line.
         {{{0, 0}, {1, 1}, {2, 0}, {1, 0}, {1, 2}, {2, 1}, {0, 1}, {0, 2}, {2, 2}}, Outcome::Tie, false},
         // Player 2's fifth X fills the board and completes the left column: a win.
         {{{2, 0}, {1, 1}, {0, 0}, {1, 0}, {1, 2}, {2, 2}, {0, 2}, {2, 1}, {0, 1}}, Outcome::Loss, false},
     }},
};

class TwoPlayers : public ::testing::TestWithParam<Match> {};

TEST_P(TwoPlayers, TakeTurnsRoundAfterRound) {
    e2e::PtySession s(withArguments({"--players", "2"}));
    waitForTitle(s);
    ASSERT_TRUE(shows(s, titleLayout(Against::Player2), Pos{8, 23})) << "the title";
    s.press(" ");

    int player1 = 0, player2 = 0;
    Layout score;  // the last round's, on row 12 through the next
    const std::vector<TwoPlayerRound>& rounds = GetParam().rounds;
    for (size_t r = 0; r < rounds.size(); ++r) {
        const TwoPlayerRound& round = rounds[r];
        SCOPED_TRACE("round " + std::to_string(r + 1));
        BoardView view = BoardView::startOfTwo(int(r) + 1);
        ASSERT_TRUE(shows(s, view.layout() + score, roundStartCaret(view))) << "at the start";

        for (size_t k = 0; k < round.marks.size(); ++k) {
            const CellRef cell = round.marks[k];
            ASSERT_EQ(view.theirTurn, (k % 2 == 0) == (r % 2 == 1)) << "the script's turns";
            if (round.clicks) {
                s.click(onMark(cell).row, onMark(cell).col);
                while (view.stepTowards(cell)) {
                }
            } else {
                moveTo(s, view, cell);
            }
            ASSERT_TRUE(shows(s, view.layout() + score)) << "the tentative mark of mark " << k + 1;
            if (round.clicks)
                s.click(onMark(cell).row, onMark(cell).col);
            else
                s.press("\r");
            view.at(cell) = view.theirTurn ? Look::Theirs : Look::Mine;
            view.theirTurn = !view.theirTurn;
            if (k + 1 < round.marks.size()) {
                ASSERT_TRUE(shows(s, view.layout() + score, kAfterGrid)) << "after mark " << k + 1;
            }
        }

        player1 += round.outcome == Outcome::Win;
        player2 += round.outcome == Outcome::Loss;
        const Layout result = resultBlock(round.outcome, player1, player2, Against::Player2);
        ASSERT_TRUE(shows(s, view.layout() + result, kPromptCaret)) << "at the end of the round";
        score = scoreLine(round.outcome, player1, player2, Against::Player2);
        s.press(" ");
    }

    const int next = int(rounds.size()) + 1;
    SCOPED_TRACE("start of round " + std::to_string(next));
    const BoardView view = BoardView::startOfTwo(next);
    EXPECT_TRUE(shows(s, view.layout() + score, roundStartCaret(view)));
}

INSTANTIATE_TEST_SUITE_P(Players, TwoPlayers, ::testing::ValuesIn(kMatches),
                         [](const auto& info) { return std::string(info.param.name); });

// --players, with a value as the next argument or after '=', beside --no-mouse
// and --difficulty in any order: the title of the game it asks for, the
// mouse reported unless --no-mouse says otherwise, and Esc leaves as ever.
TEST(PlayersOption, AcceptedBesideTheOtherOptionsInAnyOrder) {
    const struct {
        std::vector<std::string> arguments;
        Against against;
        bool mouse;
    } cases[] = {
        {{"--players=2"}, Against::Player2, true},
        {{"--no-mouse", "--players", "2"}, Against::Player2, false},
        {{"--players", "2", "--no-mouse"}, Against::Player2, false},
        {{"--players", "1", "--difficulty", "hard"}, Against::Computer, true},
        {{"--difficulty=medium", "--no-mouse", "--players=1"}, Against::Computer, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.arguments));
        e2e::PtySession s(withArguments(c.arguments));
        waitForTitle(s);
        EXPECT_TRUE(shows(s, titleLayout(c.against), Pos{8, 23}));
        EXPECT_EQ(s.mouseReporting(), c.mouse);
        s.send("\x1b");
        const e2e::ExitStatus st = s.waitExit();
        EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
        EXPECT_TRUE(shows(s, titleLayout(c.against) + Layout{farewell(11)}, Pos{12, 0}));
        EXPECT_EQ(s.stderrText(), "");
    }
}

}  // namespace
}  // namespace xo_e2e
