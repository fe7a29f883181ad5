// The console output calls the game makes for each key, counted by the game's
// console layer itself (xo_counting_game, the game with an observer that writes
// one line per frame), over a scripted game: the figures the layer must reach.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "game_console.h"

namespace xo_win {
namespace {

enum class Kind { Title, Space, Move, Place, Ignored, Leave };
const char* const kKindNames[] = {"title", "Space", "cursor move", "placement", "ignored key", "leave"};

// The frames the game has reported so far, each its console output calls.
class Report {
public:
    Report() {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        path_ = std::string(dir) + "xo-calls-" + std::to_string(GetCurrentProcessId()) + ".txt";
    }
    ~Report() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

    // Waits, bounded, for the frame after `frames` frames, which the game reports
    // just before it waits for the next key; its calls, or -1.
    int frameAfter(size_t frames, const GameConsole& game) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            const std::vector<int> now = read();
            if (now.size() > frames) return now[frames];
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < deadline && (game.running() || read().size() > frames));
        return -1;
    }
    std::vector<int> read() const {
        std::vector<int> calls;
        std::ifstream in(path_);
        for (int n; in >> n;) calls.push_back(n);
        return calls;
    }

private:
    std::string path_;
};

struct Board {
    char mark[3][3];  // [column][row]: ' ', or a mark
    bool placed[3][3];
    int cursorCol = -1, cursorRow = -1;
    bool decided = false;  // a result is shown
};

// The board as the console shows it: a placed mark is in its colour, the
// cursor's cell bright teal or on a background.
Board boardOf(const Screen& s) {
    Board b{};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) {
            const int r = 3 + 2 * row, c = 2 + 4 * col;
            const WORD attr = s.attr(r, c);
            b.mark[col][row] = s.ch(r, c);
            b.placed[col][row] = s.ch(r, c) != ' ' && attr != 0x0B;
            if (attr == 0x0B || (attr & 0xF0)) {
                b.cursorCol = col;
                b.cursorRow = row;
            }
        }
    for (int c = 0; c < s.cols; ++c) b.decided = b.decided || s.ch(10, c) != ' ';
    return b;
}

struct Tally {
    int keys = 0;
    int most = 0;
    int total = 0;
};

TEST(WindowsConsole, ConsoleOutputCallsPerKeyInAScriptedGame) {
    Report report;
    ConsoleSetup setup;
    setup.program = "xo_counting_game.exe";
    setup.arguments = "\"" + report.path() + "\"";
    GameConsole game(setup);

    std::map<Kind, Tally> tallies;
    size_t frames = 0;
    // One key, and the calls of the frame that follows it.
    auto key = [&](Kind kind, const std::function<void()>& press) {
        press();
        const int calls = report.frameAfter(frames, game);
        ASSERT_GE(calls, 0) << "no frame reported after key " << frames << " (" << kKindNames[int(kind)]
                            << ")";
        frames++;
        Tally& t = tallies[kind];
        t.keys++;
        t.total += calls;
        t.most = std::max(t.most, calls);
    };
    auto type = [&](Kind kind, const char* keys) { key(kind, [&] { game.type(keys); }); };

    key(Kind::Title, [] {});
    type(Kind::Ignored, "x");
    key(Kind::Ignored, [&] { game.press(VK_UP, 0, ENHANCED_KEY); });
    type(Kind::Space, " ");
    // Twenty moves over the empty grid, from the top-left cell to the top right.
    for (const char* move :
         {"d", "d", "s", "s", "a", "a", "w", "w", "s", "d", "d", "w", "a", "a", "s", "s", "d", "d", "w", "w"})
        type(Kind::Move, move);
    // Keys that change nothing in a round: the edges, uppercase, Space, an arrow with Alt.
    for (const char* ignored : {"w", "d", "W", " "}) type(Kind::Ignored, ignored);
    key(Kind::Ignored, [&] { game.press(VK_DOWN, 0, ENHANCED_KEY | LEFT_ALT_PRESSED); });
    ASSERT_FALSE(HasFailure());

    // Marks on the first free cell, row by row, until the round is decided.
    bool enterAgain = true;
    for (int placements = 0; placements < 5; ++placements) {
        const Board b = boardOf(game.screen());
        ASSERT_GE(b.cursorCol, 0) << game.screen().dump();
        if (b.decided) break;
        int col = -1, row = -1;
        for (int r = 0; r < 3 && col < 0; ++r)
            for (int c = 0; c < 3 && col < 0; ++c)
                if (!b.placed[c][r]) col = c, row = r;
        ASSERT_GE(col, 0);
        for (int c = b.cursorCol; c != col; c += c < col ? 1 : -1) type(Kind::Move, c < col ? "d" : "a");
        for (int r = b.cursorRow; r != row; r += r < row ? 1 : -1) type(Kind::Move, r < row ? "s" : "w");
        type(Kind::Place, "\r");
        if (enterAgain && !boardOf(game.screen()).decided) type(Kind::Ignored, "\r");  // on the placed mark
        enterAgain = false;
        ASSERT_FALSE(HasFailure());
    }
    ASSERT_TRUE(boardOf(game.screen()).decided) << game.screen().dump();
    type(Kind::Leave, "\x1b");
    EXPECT_EQ(game.waitExit(), 0u);

    std::printf("console output calls per key (keys, most, mean):\n");
    for (const auto& [kind, t] : tallies)
        std::printf("  %-12s %3d  %2d  %5.2f\n", kKindNames[int(kind)], t.keys, t.most,
                    double(t.total) / t.keys);

    const struct {
        Kind kind;
        int atLeastKeys;
        int mostCalls;
    } goals[] = {{Kind::Move, 20, 4}, {Kind::Place, 3, 6}, {Kind::Ignored, 8, 0}};
    for (const auto& goal : goals) {
        const Tally& t = tallies[goal.kind];
        EXPECT_GE(t.keys, goal.atLeastKeys) << kKindNames[int(goal.kind)];
        EXPECT_LE(t.most, goal.mostCalls) << kKindNames[int(goal.kind)];
    }
}

}  // namespace
}  // namespace xo_win
