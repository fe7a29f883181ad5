/*
 * Compares a console screen, cell by cell and caret included, with an expected layout, and turns
 * the differences into a googletest result. The one-shot check and the waiting check share the
 * same comparison, so what ends the wait is just what passes. Key-by-key cursor movement is built
 * on the waiting check.
 */
#include "screens.h"

#include <sstream>

namespace xo_win {

namespace {

std::string hex(WORD attribute) {
    std::ostringstream out;
    out << "0x" << std::hex << attribute;
    return out.str();
}

std::string describe(const Screen& s, int row, int col) {
    return std::string("'") + s.ch(row, col) + "' " + hex(s.attr(row, col));
}

// An empty result means a match. Where segments overlap, the cell is checked against each of them,
// so they must agree.
std::vector<std::string> differences(const Screen& s, const Layout& layout, Pos caret) {
    std::vector<std::string> faults;
    std::vector<bool> covered(s.cells.size(), false);
    auto where = [](int row, int col) {
        return "row " + std::to_string(row) + " column " + std::to_string(col) + ": ";
    };
    for (const Segment& seg : layout) {
        for (size_t i = 0; i < seg.text.size(); ++i) {
            const int col = seg.col + int(i);
            if (seg.row >= s.rows || col >= s.cols) {
                faults.push_back(where(seg.row, col) + "outside the screen buffer");
                // Without this skip a column past the edge would mark a cell of the next row: with
                // 80 columns, row 2 column 80 has index 240, which is row 3 column 0.
                continue;
            }
            covered[size_t(seg.row * s.cols + col)] = true;
            const bool visible = seg.text[i] != ' ';
            // So a space wanted as 0x1F matches one shown as 0x17: both give 0x10.
            const WORD mask = visible ? 0xFF : 0xF0;  // a space shows only its background
            if (s.ch(seg.row, col) != seg.text[i] || (s.attr(seg.row, col) & mask) != (seg.attribute & mask))
                faults.push_back(where(seg.row, col) + "want '" + seg.text[i] + "' " +
                                 hex(seg.attribute & mask) + ", got " + describe(s, seg.row, col));
        }
    }
    // Cells in no segment must be blank, which catches leftovers of an earlier screen.
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c)
            if (!covered[size_t(r * s.cols + c)] && (s.ch(r, c) != ' ' || (s.attr(r, c) & 0xF0) != 0))
                faults.push_back(where(r, c) + "want a space on black, got " + describe(s, r, c));
    if (!(s.caret == caret))
        faults.push_back("caret at row " + std::to_string(s.caret.row) + " column " +
                         std::to_string(s.caret.col) + ", want row " + std::to_string(caret.row) +
                         " column " + std::to_string(caret.col));
    return faults;
}

}  // namespace

::testing::AssertionResult shows(const Screen& s, const Layout& layout, Pos caret) {
    const auto faults = differences(s, layout, caret);
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure();
    result << faults.size() << " differences from the expected screen:\n";
    for (size_t i = 0; i < faults.size() && i < 12; ++i) result << "  " << faults[i] << "\n";
    return result << "screen:\n" << s.dump();
}

::testing::AssertionResult showsSoon(const GameConsole& game, const Layout& layout, Pos caret) {
    // The screen that ended the wait is compared again, so a failure lists its differences.
    return shows(game.waitFor([&](const Screen& s) { return differences(s, layout, caret).empty(); }), layout,
                 caret);
}

// ---- the game screen ---------------------------------------------------------

Pos roundStartCaret(const BoardView& v) { return {1 + 2 * v.cursor.row, 2 + 4 * v.cursor.col}; }

// A failed ASSERT leaves only this function; the caller runs on unless it checks for a fatal
// failure.
void moveTo(GameConsole& game, BoardView& v, CellRef to, const Layout& rest) {
    while (const char* key = v.stepTowards(to)) {
        game.type(key);
        ASSERT_TRUE(showsSoon(game, v.layout() + rest, kAfterGrid)) << "after " << key;
    }
}

}  // namespace xo_win
