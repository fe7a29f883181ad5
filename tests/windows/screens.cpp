#include "screens.h"

#include <sstream>

namespace xo_win {

Layout titleLayout() {
    return {
        {0, 0, "           <<<  X & 0  >>>", kYellow},
        {2, 0, " |PLAY - Space|       |LEAVE - Esc| ", kBrown},
        {5, 0, " -> RULES :) ", kYellow},
        {7, 0, " - switch your position with ", kYellow},
        {7, 29, " W, A, S, D ", kKeyNames},
        {8, 0, " - press ", kYellow},
        {8, 9, "ENTER", kKeyNames},
        {8, 14, " to place", kYellow},
    };
}

Segment farewell(int row) { return {row, 0, std::string(31, ' ') + "Bye, bye ! <3", kBrown}; }

namespace {

std::string hex(WORD attribute) {
    std::ostringstream out;
    out << "0x" << std::hex << attribute;
    return out.str();
}

std::string describe(const Screen& s, int row, int col) {
    return std::string("'") + s.ch(row, col) + "' " + hex(s.attr(row, col));
}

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
                continue;
            }
            covered[size_t(seg.row * s.cols + col)] = true;
            const bool visible = seg.text[i] != ' ';
            const WORD mask = visible ? 0xFF : 0xF0;  // a space shows only its background
            if (s.ch(seg.row, col) != seg.text[i] || (s.attr(seg.row, col) & mask) != (seg.attribute & mask))
                faults.push_back(where(seg.row, col) + "want '" + seg.text[i] + "' " +
                                 hex(seg.attribute & mask) + ", got " + describe(s, seg.row, col));
        }
    }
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
    return shows(game.waitFor([&](const Screen& s) { return differences(s, layout, caret).empty(); }), layout,
                 caret);
}

// ---- the game screen ---------------------------------------------------------

bool BoardView::hasLine(Look who) const {
    static constexpr int lines[8][3][2] = {
        {{0, 0}, {0, 1}, {0, 2}}, {{1, 0}, {1, 1}, {1, 2}}, {{2, 0}, {2, 1}, {2, 2}},
        {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}, {{0, 2}, {1, 2}, {2, 2}},
        {{0, 0}, {1, 1}, {2, 2}}, {{2, 0}, {1, 1}, {0, 2}},
    };
    for (const auto& line : lines) {
        bool whole = true;
        for (const auto& cell : line) whole = whole && cells[cell[0]][cell[1]] == who;
        if (whole) return true;
    }
    return false;
}

bool BoardView::full() const {
    for (const auto& column : cells)
        for (Look l : column)
            if (l == Look::Blank || l == Look::Tentative) return false;
    return true;
}

Layout BoardView::layout() const {
    Layout l;
    l.push_back({0, 2, " ROUND " + std::to_string(round) + " ", kKeyNames});
    for (int r : {2, 4, 6, 8}) l.push_back({r, 0, "+---+---+---+", kBrightWhite});
    for (int r : {3, 5, 7})
        for (int c : {0, 4, 8, 12}) l.push_back({r, c, "|", kBrightWhite});
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const bool underCursor = cursor == CellRef{i, j};
            Segment cell{3 + 2 * j, 2 + 4 * i, " ", kBrightWhite};
            switch (cells[i][j]) {
            case Look::Blank:
                break;
            case Look::Tentative:
                cell = {cell.row, cell.col, std::string(1, me), kCursorCell};
                break;
            case Look::Mine:
                cell = {cell.row, cell.col, std::string(1, me), underCursor ? kMineUnderCursor : kMine};
                break;
            case Look::Theirs:
                cell = {cell.row, cell.col, std::string(1, theirs()),
                        underCursor ? kTheirsUnderCursor : kTheirs};
                break;
            }
            l.push_back(cell);
        }
    }
    return l;
}

BoardView BoardView::start(int round, const CellRef* opening) {
    BoardView v;
    v.round = round;
    v.me = round % 2 ? 'X' : '0';
    if (opening) {
        v.at(*opening) = Look::Theirs;
        if (*opening == CellRef{0, 0}) v.cursor = {0, 1};
    }
    v.at(v.cursor) = Look::Tentative;
    return v;
}

Pos roundStartCaret(const BoardView& v) { return {1 + 2 * v.cursor.row, 2 + 4 * v.cursor.col}; }

void moveTo(GameConsole& game, BoardView& v, CellRef to, const Layout& rest) {
    while (!(v.cursor == to)) {
        CellRef next = v.cursor;
        const char* key;
        if (to.col != next.col) {
            key = to.col > next.col ? "d" : "a";
            next.col += to.col > next.col ? 1 : -1;
        } else {
            key = to.row > next.row ? "s" : "w";
            next.row += to.row > next.row ? 1 : -1;
        }
        game.type(key);
        if (v.at(v.cursor) == Look::Tentative) v.at(v.cursor) = Look::Blank;
        v.cursor = next;
        if (v.at(next) == Look::Blank) v.at(next) = Look::Tentative;
        Layout expected = v.layout();
        expected.insert(expected.end(), rest.begin(), rest.end());
        ASSERT_TRUE(showsSoon(game, expected, kAfterGrid)) << "after " << key;
    }
}

}  // namespace xo_win
