/*
 * Builds the options that launch the game under test and judges what its terminal then shows. The
 * helpers share one current game: the option builders copy its command, preload and sync mode into
 * each new session, while the screen comparison reads its black-background rule at the moment of
 * comparing. A test makes options, opens a session, waits for the title or first round, then
 * compares the screen with a layout or an earlier snapshot. The checks return assertion results
 * that carry the differences found, so a failed expectation explains itself. A different game has
 * to be named before options are built.
 */
#include "game_screen.h"

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace xo_e2e {

namespace {

// Attributes are named only when set, so a plain cell reads as its character and two colour
// indexes.
std::string describe(const e2e::Cell& c) {
    std::ostringstream out;
    out << "'" << c.ch << "' fg " << c.fg << " bg " << c.bg;
    if (c.bold) out << " bold";
    if (c.reverse) out << " reverse";
    if (c.underline) out << " underline";
    return out.str();
}

// This build's game, unless the test program has named another.
Game& game() {
    // Built on the first call and handed out by reference, so an assignment through it is seen by
    // each later caller.
    static Game g = buildsGame();
    return g;
}

}  // namespace

Game buildsGame() {
    Game g;
    g.command = {XO_GAME_PATH};
    // The macro here is the library's path; the same word inside the string in gameOptions() is
    // the name of the environment variable that library reads.
    g.preload = XO_FIXED_TIME;
    return g;
}

// Options already built keep the old command and preload, but isBlack() follows the new game at
// once, even for a session that is running.
void useGame(Game g) { game() = std::move(g); }

e2e::Options gameOptions(long frozenAt) {
    e2e::Options o;
    o.argv = game().command;
    o.sync = game().sync;
    // The clock the game seeds its generator from stands still at `frozenAt`
    // (the preloaded fixed_time library); the game itself knows nothing of it.
    // XO_E2E_PRELOAD names more, as the test command's run with poll()
    // answering as macOS's does.
    std::string preload = game().preload;
    const char* more = std::getenv("XO_E2E_PRELOAD");
    // The colon goes in only between two entries: "a.so" and "b.so" give "a.so:b.so", while an
    // empty first entry leaves just "b.so".
    if (more && *more) preload += (preload.empty() ? "" : ":") + std::string(more);
    // This assignment replaces the whole list, so it has to come before the clock variable is
    // appended.
    if (!preload.empty()) o.env = {"LD_PRELOAD=" + preload};
    o.env.push_back("XO_FIXED_TIME=" + std::to_string(frozenAt));
    return o;
}

void waitForTitle(e2e::PtySession& s) {
    s.waitUntilReading();
    s.waitForText(5, 0, " -> RULES :) ");
}

void startPlaying(e2e::PtySession& s) {
    waitForTitle(s);
    s.press(" ", 0, 2, " ROUND 1 ");
}

namespace {

bool isBlack(int bg) { return bg == kBlack || (game().blackMayBeDefault && bg == e2e::kDefaultColour); }

// Collects every mismatch instead of stopping at the first; an empty result means the screen
// matches. Segments must lie within the terminal, because their positions index `covered`
// directly.
std::vector<std::string> differences(const e2e::PtySession& s, const Layout& layout,
                                     std::optional<e2e::Pos> caret) {
    std::vector<std::string> faults;
    // One flag per cell, row by row: at 80 columns, row 2 column 5 is flag 2 * 80 + 5 = 165.
    std::vector<bool> covered(size_t(s.rows() * s.cols()), false);
    for (const Segment& seg : layout) {
        for (size_t i = 0; i < seg.text.size(); ++i) {
            const int col = seg.col + int(i);
            covered[size_t(seg.row * s.cols() + col)] = true;
            const e2e::Cell c = s.cell(seg.row, col);
            // For attribute 0x79 this wants foreground 12 and background 7: the 9 has its blue bit
            // moved to red, and the 7 has both bits set, so swapping changes nothing.
            const Colours want = ansi(seg.attribute);
            // A space shows no foreground, so its colour may be anything; only its background
            // counts.
            const bool visible = seg.text[i] != ' ';
            const bool background = c.bg == want.bg || (want.bg == kBlack && isBlack(c.bg));
            // The cell holds its character as a string, hence the one-character string to compare
            // with. Bold, reverse or underline is a mismatch whatever the colours, since a layout
            // has no way to ask for them.
            if (c.ch != std::string(1, seg.text[i]) || !background || (visible && c.fg != want.fg) ||
                c.bold || c.reverse || c.underline) {
                std::ostringstream f;
                f << "row " << seg.row << " column " << col << ": want '" << seg.text[i] << "' fg "
                  << (visible ? std::to_string(want.fg) : "any") << " bg " << want.bg << ", got "
                  << describe(c);
                faults.push_back(f.str());
            }
        }
    }
    for (int r = 0; r < s.rows(); ++r) {
        for (int col = 0; col < s.cols(); ++col) {
            if (covered[size_t(r * s.cols() + col)]) continue;
            const e2e::Cell c = s.cell(r, col);
            // Foreground and bold are left out because a blank shows neither; reverse and
            // underline would be visible even on a space.
            if (c.ch != " " || !isBlack(c.bg) || c.reverse || c.underline) {
                faults.push_back("row " + std::to_string(r) + " column " + std::to_string(col) +
                                 ": want a space on black, got " + describe(c));
            }
        }
    }
    if (caret && !(s.cursor() == *caret)) {
        std::ostringstream f;
        f << "caret at " << s.cursor() << ", want " << *caret;
        faults.push_back(f.str());
    }
    return faults;
}

}  // namespace

::testing::AssertionResult showsNow(const e2e::PtySession& s, const Layout& layout,
                                    std::optional<e2e::Pos> caret) {
    const std::vector<std::string> faults = differences(s, layout, caret);
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure();
    result << faults.size() << " differences from the expected screen:\n";
    // The count above is the full one, but at most 12 are listed: a wholly wrong 80x24 screen
    // would otherwise print 1920 lines ahead of the dump.
    for (size_t i = 0; i < faults.size() && i < 12; ++i) result << "  " << faults[i] << "\n";
    return result << "screen:\n" << s.dump();
}

::testing::AssertionResult shows(e2e::PtySession& s, const Layout& layout, std::optional<e2e::Pos> caret) {
    if (s.options().sync == e2e::Sync::Screen) {
        // Nothing tells when the program is done: wait, bounded, for the screen.
        try {
            // Each poll compares the whole screen afresh, so a half-drawn frame just means another
            // wait. A timeout is swallowed, and the final comparison reports the cells instead.
            s.waitFor([&] { return differences(s, layout, caret).empty(); }, "the expected screen");
        } catch (const std::runtime_error&) {
            // showsNow() below says what differs
        }
    }
    return showsNow(s, layout, caret);
}

// Cells are stored row by row and the width is kept with them, so that same() can turn an index
// back into a position.
Snapshot snapshot(const e2e::PtySession& s) {
    Snapshot snap;
    snap.cols = s.cols();
    for (int r = 0; r < s.rows(); ++r)
        for (int c = 0; c < s.cols(); ++c) snap.cells.push_back(s.cell(r, c));
    snap.cursor = s.cursor();
    return snap;
}

::testing::AssertionResult same(const Snapshot& before, const Snapshot& now) {
    if (!(before.cursor == now.cursor))
        return ::testing::AssertionFailure()
               << "the cursor moved from " << before.cursor << " to " << now.cursor;
    // Compares the cells both snapshots hold, so take them from terminals of one size. Index 165
    // at 80 columns is reported as row 2 column 5.
    for (size_t i = 0; i < before.cells.size() && i < now.cells.size(); ++i) {
        const e2e::Cell &a = before.cells[i], &b = now.cells[i];
        if (a.ch != b.ch || a.fg != b.fg || a.bg != b.bg || a.bold != b.bold || a.reverse != b.reverse ||
            a.underline != b.underline) {
            return ::testing::AssertionFailure()
                   << "row " << int(i) / before.cols << " column " << int(i) % before.cols << " changed from "
                   << describe(a) << " to " << describe(b);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult inGameModes(const termios& now, const termios& before) {
    std::vector<std::string> faults;
    if (now.c_lflag & ICANON) faults.push_back("ICANON is on");
    if (now.c_lflag & ECHO) faults.push_back("ECHO is on");
    if (!(now.c_lflag & ISIG)) faults.push_back("ISIG is off");
    if (now.c_iflag & ICRNL) faults.push_back("ICRNL is on");
    if (now.c_iflag & IXON) faults.push_back("IXON is on");
    if (now.c_cc[VMIN] != 1) faults.push_back("VMIN is " + std::to_string(now.c_cc[VMIN]));
    if (now.c_cc[VTIME] != 0) faults.push_back("VTIME is " + std::to_string(now.c_cc[VTIME]));
    // Judged against the earlier modes, not a fixed value, because output processing may have been
    // on or off at the start.
    if ((now.c_oflag & OPOST) != (before.c_oflag & OPOST)) faults.push_back("OPOST changed");
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure() << "not the game's tty modes:";
    for (const auto& f : faults) result << " " << f << ";";
    return result << " now " << e2e::describeModes(now);
}

::testing::AssertionResult sameModes(const termios& now, const termios& before) {
    // The qualifier matters: unqualified, the name would find this very function and recurse
    // without end.
    if (e2e::sameModes(now, before)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "tty modes differ:\n  before " << e2e::describeModes(before)
                                         << "\n  now    " << e2e::describeModes(now);
}

// ---- the ways out -------------------------------------------------------------

::testing::AssertionResult leftAsFound(e2e::PtySession& s, e2e::Pos caret) {
    std::ostringstream faults;
    // Faults gather in one stream, so modes, colours and caret are all reported from a single run.
    if (!e2e::sameModes(s.modes(), s.initialModes()))
        faults << "tty modes not restored: " << e2e::describeModes(s.modes()) << "; ";
    if (s.penForeground() != e2e::kDefaultColour || s.penBackground() != e2e::kDefaultColour)
        faults << "colours not reset; ";
    if (!(s.cursor() == caret)) faults << "caret at " << s.cursor() << ", not " << caret << "; ";
    if (faults.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.str() << "\n" << s.dump();
}

::testing::AssertionResult endedBy(const e2e::ExitStatus& st, int sig) {
    // An ordinary exit fails here whatever its code; the process must have been ended by exactly
    // this signal.
    if (st.signaled && st.signal == sig) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << st.describe() << ", expected signal " << sig << " (" << strsignal(sig) << ")";
}

// ---- the game screen ---------------------------------------------------------

void moveTo(e2e::PtySession& s, BoardView& v, CellRef to) {
    while (const char* key = v.stepTowards(to)) s.press(key);
}

// Cells are two rows and four columns apart: cursor {1, 1} gives row 3, column 6.
e2e::Pos roundStartCaret(const BoardView& v) { return {1 + 2 * v.cursor.row, 2 + 4 * v.cursor.col}; }

// ---- for a screen reader -------------------------------------------------------

e2e::Options withArguments(const std::vector<std::string>& arguments, long frozenAt) {
    e2e::Options o = gameOptions(frozenAt);
    // Appended at the end, so any leading arguments in the game's own command stay in front.
    o.argv.insert(o.argv.end(), arguments.begin(), arguments.end());
    return o;
}

std::string describe(const std::vector<std::string>& arguments) {
    std::string text = "x-and-0";
    for (const std::string& a : arguments) text += " '" + a + "'";
    return text;
}

e2e::Options readerOptions(long frozenAt) {
    e2e::Options o = gameOptions(frozenAt);
    o.argv.push_back("--screen-reader");
    return o;
}

std::vector<std::string> saidRows(const e2e::PtySession& s) {
    std::vector<std::string> rows;
    // The second bound keeps the loop on the screen when the terminal is too short for all the
    // announcement's rows.
    for (int r = kSaidRow; r < kSaidRow + kSaidRows && r < s.rows(); ++r) {
        std::string row = s.row(r);
        // For a blank row the search returns npos, and adding 1 wraps it to 0, so the whole row is
        // erased; "ab  " is cut from index 2.
        rows.push_back(row.erase(row.find_last_not_of(' ') + 1));
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

std::string saidNow(const e2e::PtySession& s) {
    std::string text;
    // A blank row between two with text still adds its separator, so "a", "" and "b" join with two
    // spaces.
    for (const std::string& row : saidRows(s)) text += (text.empty() ? "" : " ") + row;
    return text;
}

}  // namespace xo_e2e
