// Playing by ear or by braille (--screen-reader): the caret on what has focus
// at every wait, the rows below the game that say each change in words, q as
// Esc, and a player who knows only what those rows say and where the caret is.
//
// The clock stands still as in the other tests, so the computer's cells are
// known: with kNewYear2026, the person placing down the left column from the
// top is answered at (1,0), then (2,1), and the win's reply is never shown.
// Cells are {column, row}, {0, 0} at the top left.
#include <regex>

#include "game_screen.h"

namespace xo_e2e {
namespace {

using e2e::Pos;

// The screen as the original draws it, with the rows said below it, whatever they say.
Layout withSaid(const e2e::PtySession& s, const Layout& original) { return original + said(saidRows(s)); }

TEST(ScreenReader, TheCaretStandsOnWhatHasFocusAtEveryWaitAndTheRestIsTheOriginalScreen) {
    e2e::PtySession s(readerOptions());
    waitForTitle(s);
    ASSERT_TRUE(shows(s, withSaid(s, titleLayout()), kOnPlay));
    EXPECT_TRUE(s.cursorVisible());

    s.press(" ");
    BoardView view = BoardView::start(1, nullptr);
    ASSERT_TRUE(shows(s, withSaid(s, view.layout()), onMark(view.cursor))) << "the round's first wait";
    // Moves, off the board too; a placement and its answer; Enter on a taken
    // cell; walks over both sides' marks; and the placement that wins.
    const CellRef answers[] = {{1, 0}, {2, 1}};
    const CellRef* answer = answers;
    for (const char key : std::string("wada\r\rdsa\rs")) {
        s.press(std::string(1, key));
        if (key != '\r') {
            view.move(key);
        } else if (view.at(view.cursor) == Look::Tentative) {
            view.at(view.cursor) = Look::Mine;
            view.at(*answer++) = Look::Theirs;
        }
        ASSERT_TRUE(shows(s, withSaid(s, view.layout()), onMark(view.cursor)))
            << "after " << ::testing::PrintToString(std::string(1, key));
    }

    s.press("\r");  // the left column: won, the computer's reply unshown
    view.at(view.cursor) = Look::Mine;
    ASSERT_TRUE(shows(s, withSaid(s, view.layout() + resultBlock(Outcome::Win, 1, 0)), kOnContinue))
        << "at the prompt";

    s.press(" ");
    const CellRef opening{2, 0};
    view = BoardView::start(2, &opening);
    EXPECT_TRUE(shows(s, withSaid(s, view.layout() + scoreLine(Outcome::Win, 1, 0)), onMark(view.cursor)))
        << "the next round's first wait";
}

// What is said after each kind of event: the keys, one at a time from the
// title, and the words then on the rows below the game.
struct Saying {
    const char* event;
    const char* keys;
    const char* words;
    bool twoPlayers = false;  // with --players 2, whose turn it is is said too
};

void PrintTo(const Saying& saying, std::ostream* out) { *out << saying.event; }

const Saying kSayings[] = {
    {"Title", "", "X and 0. Space plays, q or Esc leaves."},
    {"RoundStart", " ", "Round 1. You play X. Row 1, column 1: empty."},
    {"Move", " s", "Row 2, column 1: empty."},
    {"MoveOffTheBoardSaysTheCellAgain", " ddd", "Row 1, column 3: empty."},
    {"Placement", " \r", "You put X at row 1, column 1. The computer put O at row 1, column 2."},
    {"OnTheComputersMark", " \rd", "Row 1, column 2: O, the computer's."},
    {"OnYourOwnMark", " \rda", "Row 1, column 1: X, yours."},
    {"EnterOnYourOwnMark", " \r\r", "Row 1, column 1 is taken."},
    {"EnterOnTheComputersMark", " \rd\r", "Row 1, column 2 is taken."},
    {"Win", " \rs\rs\r",
     "You put X at row 3, column 1. You won! Score: you 1, computer 0. Space plays on, q or Esc leaves."},
    {"Loss", " dds\raaw\rdss\rd\r",
     "You put X at row 3, column 3. The computer put O at row 2, column 2. You lost. Score: you 0, "
     "computer 1. Space plays on, q or Esc leaves."},
    {"TieOnYourFifthMark", " dd\raas\rw\rdss\rw\r",
     "You put X at row 2, column 2. It's a tie. Score: you 0, computer 0. Space plays on, q or Esc leaves."},
    {"NextRound", " \rs\rs\r ",
     "Round 2. You play 0. The computer put X at row 1, column 3. Row 1, column 1: empty."},
    {"TwoPlayersTitle", "", "X and 0, two players. Space plays, q or Esc leaves.", true},
    {"TwoPlayersRoundStart", " ",
     "Round 1. Player 1 plays X, player 2 plays O. Row 1, column 1: empty. Player 1's turn.", true},
    {"TwoPlayersPlacement", " \r", "Player 1 put X at row 1, column 1. Player 2's turn.", true},
    {"TwoPlayersMove", " \rd", "Row 1, column 2: empty. Player 2's turn.", true},
    {"TwoPlayersEnterOnATakenCell", " \r\r", "Row 1, column 1 is taken. Player 2's turn.", true},
    {"TwoPlayersOnTheOthersMark", " \rd\ra", "Row 1, column 1: X, player 1's. Player 1's turn.", true},
    {"TwoPlayersWin", " \rd\ras\rd\ras\r",
     "Player 1 put X at row 3, column 1. Player 1 won! Score: player 1 1, player 2 0. Space plays on, q or "
     "Esc leaves.",
     true},
    {"TwoPlayersNextRound", " \rd\ras\rd\ras\r ",
     "Round 2. Player 1 plays 0, player 2 plays X. Row 1, column 1: empty. Player 2's turn.", true},
};

class Said : public ::testing::TestWithParam<Saying> {};

TEST_P(Said, InWordsOnTheRowsBelowTheGameSentWholeAtTheLastKey) {
    const Saying& saying = GetParam();
    e2e::Options options = readerOptions();
    if (saying.twoPlayers) options.argv.insert(options.argv.end(), {"--players", "2"});
    e2e::PtySession s(options);
    waitForTitle(s);
    size_t before = 0;  // the bytes the terminal had before the last key
    for (const char* key = saying.keys; *key; ++key) {
        before = s.output().size();
        s.press(std::string(1, *key));
    }
    EXPECT_EQ(saidNow(s), saying.words) << s.dump();
    const std::vector<std::string> rows = saidRows(s);
    ASSERT_FALSE(rows.empty());
    for (const std::string& row : rows) {
        EXPECT_LE(row.size(), size_t(kSaidWidth)) << row;
        EXPECT_FALSE(row.empty() || row.front() == ' ') << "a row said is blank or indented: " << s.dump();
    }
    // Readers speak what reaches the terminal: the first row went out whole,
    // even where it says what it said before.
    EXPECT_NE(s.output().find(rows[0], before), std::string::npos)
        << "the row said was not sent whole: " << ::testing::PrintToString(s.output().substr(before));
}

INSTANTIATE_TEST_SUITE_P(Events, Said, ::testing::ValuesIn(kSayings),
                         [](const auto& info) { return std::string(info.param.event); });

// A player who decides only from what is said and where the caret stands: it
// keeps its own board from the words, goes to the first cell it believes free
// by the words each move brings, and places there. The screen then shows what
// it believes, every mark of the computer included, and how the round ended.
class Listener {
public:
    explicit Listener(e2e::PtySession& s) : s_(s) {}

    // Plays the round just begun to its end.
    void playRound() {
        std::smatch m;
        std::string heard = saidNow(s_);
        ASSERT_TRUE(std::regex_search(heard, m, std::regex(R"(^Round (\d+)\. You play (\S)\.)"))) << heard;
        me_ = m[2].str()[0];
        for (auto& column : known_)
            for (char& cell : column) cell = ' ';
        learn(heard);
        ASSERT_TRUE(whereAmI(heard));
        for (;;) {
            CellRef target{-1, -1};
            for (int row = 0; row < 3 && target.col < 0; ++row)
                for (int col = 0; col < 3 && target.col < 0; ++col)
                    if (known_[col][row] == ' ') target = {col, row};
            ASSERT_GE(target.col, 0) << "no free cell, yet no result was said";
            while (!(here_ == target)) {
                const char* key = target.col != here_.col ? (target.col > here_.col ? "d" : "a")
                                                          : (target.row > here_.row ? "s" : "w");
                s_.press(key);
                heard = saidNow(s_);
                ASSERT_TRUE(whereAmI(heard)) << heard;
                ASSERT_EQ(s_.cursor(), onMark(here_)) << "the caret is not on the cell said: " << heard;
            }
            ASSERT_NE(heard.find(": empty."), std::string::npos)
                << "where it believed a free cell: " << heard;
            s_.press("\r");
            heard = saidNow(s_);
            ASSERT_EQ(heard.rfind("You put " + std::string(1, me_), 0), 0u)
                << "Enter did not place: " << heard;
            learn(heard);
            if (std::regex_search(
                    heard, m,
                    std::regex(R"((You won!|You lost\.|It's a tie\.) Score: you (\d+), computer (\d+)\.)"))) {
                const std::string result = m[1];
                wins_ += result == "You won!";
                losses_ += result == "You lost.";
                EXPECT_EQ(std::stoi(m[2]), wins_) << heard;
                EXPECT_EQ(std::stoi(m[3]), losses_) << heard;
                const char* shown = result == "You won!"    ? "you won"
                                    : result == "You lost." ? "you lost"
                                                            : "tie";
                EXPECT_NE(s_.row(10).find(shown), std::string::npos) << "heard " << heard << "\n"
                                                                     << s_.dump();
                EXPECT_EQ(s_.cursor(), kOnContinue);
                return;
            }
            ASSERT_EQ(s_.cursor(), onMark(here_));
        }
    }

    // What it believes against the screen: every mark where it stands, and none elsewhere.
    ::testing::AssertionResult believesTheScreen() const {
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) {
                const std::string shown = s_.cell(markRow({col, row}), markColumn({col, row})).ch;
                if (shown != std::string(1, known_[col][row]))
                    return ::testing::AssertionFailure() << "at column " << col << ", row " << row
                                                         << " it believes '" << known_[col][row] << "'\n"
                                                         << s_.dump();
            }
        return ::testing::AssertionSuccess();
    }

private:
    // Every placement said, either side's.
    void learn(const std::string& heard) {
        static const std::regex put(R"((You|The computer) put (\S) at row (\d), column (\d)\.)");
        for (std::sregex_iterator it(heard.begin(), heard.end(), put), end; it != end; ++it) {
            const char mark = (*it)[2].str()[0];
            EXPECT_EQ(mark == me_, (*it)[1] == "You") << heard;
            known_[std::stoi((*it)[4]) - 1][std::stoi((*it)[3]) - 1] = mark;
        }
    }
    // The cell the highlight is on, from the words that name it and what it holds.
    bool whereAmI(const std::string& heard) {
        std::smatch m;
        if (!std::regex_search(heard, m, std::regex(R"(Row (\d), column (\d): )"))) return false;
        here_ = {std::stoi(m[2]) - 1, std::stoi(m[1]) - 1};
        return true;
    }

    e2e::PtySession& s_;
    char me_ = 'X';
    char known_[3][3] = {};  // [column][row]: ' ' where it knows of no mark
    CellRef here_{0, 0};
    int wins_ = 0;
    int losses_ = 0;
};

// With this clock its four rounds end in a tie, a loss (in a round the computer
// begins) and two wins.
TEST(ScreenReader, APlayerWhoOnlyListensFinishesRoundsKnowingEveryMark) {
    e2e::PtySession s(readerOptions(kNewYear2026));
    waitForTitle(s);
    s.press(" ");
    Listener player(s);
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(player.playRound());
        ASSERT_TRUE(player.believesTheScreen());
        if (round < 4) s.press(" ");
    }
    s.send("q");
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
}

// q leaves wherever Esc does, with the farewell where Esc gives it, and
// nothing said left below it; Q is q.
TEST(ScreenReader, QLeavesFromTheTitleWithTheFarewell) {
    e2e::PtySession s(readerOptions());
    waitForTitle(s);
    s.send("q");
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    EXPECT_TRUE(shows(s, titleLayout() + Layout{farewell(11)}, Pos{12, 0}));
}

TEST(ScreenReader, ShiftQLeavesFromThePromptWithTheFarewell) {
    e2e::PtySession s(readerOptions());
    waitForTitle(s);
    for (const char key : std::string(" dds\raaw\rdss\rd\r")) s.press(std::string(1, key));  // a loss
    BoardView view = BoardView::start(1, nullptr);
    for (CellRef mine : {CellRef{2, 1}, CellRef{0, 0}, CellRef{1, 2}, CellRef{2, 2}})
        view.at(mine) = Look::Mine;
    for (CellRef theirs : {CellRef{0, 2}, CellRef{2, 0}, CellRef{0, 1}, CellRef{1, 1}})
        view.at(theirs) = Look::Theirs;
    view.cursor = {2, 2};
    const Layout result = view.layout() + resultBlock(Outcome::Loss, 0, 1);
    ASSERT_TRUE(shows(s, withSaid(s, result), kOnContinue));

    s.send("Q");
    const e2e::ExitStatus st = s.waitExit();
    EXPECT_TRUE(st.exited && st.code == 0) << st.describe();
    EXPECT_TRUE(shows(s, result + Layout{farewell(17)}, Pos{18, 0}));
}

}  // namespace
}  // namespace xo_e2e
