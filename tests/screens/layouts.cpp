/*
 * Builds the expected screens as lists of text runs, and keeps a model of the board that follows
 * the keys a test sends. A round begins with start or startOfTwo, move and stepTowards carry the
 * cursor and the tentative mark along, and layout turns the current state into segments. Placing a
 * mark is left to the caller, who writes it into the cells. The end-of-round blocks are put
 * together from the same kind of segments.
 */
#include "layouts.h"

namespace xo_screens {

// `a` is taken by value and extended, so the caller's layouts stay unchanged and sums can be
// chained.
Layout operator+(Layout a, const Layout& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Layout titleLayout(Against against) {
    Layout title{
        {0, 0, "           <<<  X & 0  >>>", kYellow},
        {2, 0, " |PLAY - Space|       |LEAVE - Esc| ", kBrown},
        {5, 0, " -> RULES :) ", kYellow},
        {7, 0, " - switch your position with ", kYellow},
        {7, 29, " W, A, S, D ", kKeyNames},
        {8, 0, " - press ", kYellow},
        {8, 9, "ENTER", kKeyNames},
        {8, 14, " to place", kYellow},
    };
    if (against == Against::Player2) title.push_back({3, 0, " -> two players, one keyboard", kYellow});
    return title;
}

// 31 spaces and 13 characters fill columns 0 to 43, so the expected run includes the blanks before
// the words.
Segment farewell(int row) { return {row, 0, std::string(31, ' ') + "Bye, bye ! <3", kBrown}; }

// ---- the game screen ---------------------------------------------------------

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
            // `i` is the column and `j` the row: cells[2][1] is drawn on row 5, column 10.
            const bool underCursor = cursor == CellRef{i, j};
            Segment cell{3 + 2 * j, 2 + 4 * i, " ", kBrightWhite};
            switch (cells[i][j]) {
            case Look::Blank:
                break;
            case Look::Tentative:
                cell.text = std::string(1, theirTurn ? theirs() : me);
                // The colour tells whose turn it is. Player 2's tentative mark looks just like one
                // of their placed marks away from the cursor.
                cell.attribute = theirTurn ? kTheirs : kCursorCell;
                break;
            case Look::Mine:
                cell.text = std::string(1, me);
                cell.attribute = underCursor ? kMineUnderCursor : kMine;
                break;
            case Look::Theirs:
                cell.text = std::string(1, theirs());
                cell.attribute = underCursor ? kTheirsUnderCursor : kTheirs;
                break;
            }
            l.push_back(cell);
        }
    }
    return l;
}

// The view has already moved when the key is returned, so the caller must send each key once to
// keep the game in step. From column 0, row 0 to column 2, row 1 the calls give "d", "d", "s",
// then null.
const char* BoardView::stepTowards(CellRef to) {
    if (cursor == to) return nullptr;
    CellRef next = cursor;
    const char* key;
    if (to.col != next.col) {
        key = to.col > next.col ? "d" : "a";
        next.col += to.col > next.col ? 1 : -1;
    } else {
        key = to.row > next.row ? "s" : "w";
        next.row += to.row > next.row ? 1 : -1;
    }
    // The old cell is freed only if its mark was tentative, so placed marks survive the cursor
    // passing over them. On a placed mark the tentative one disappears, and it comes back at the
    // next blank cell.
    if (at(cursor) == Look::Tentative) at(cursor) = Look::Blank;
    cursor = next;
    if (at(next) == Look::Blank) at(next) = Look::Tentative;
    return key;
}

void BoardView::move(char key) {
    CellRef to = cursor;
    if (key == 'w' && to.row > 0) to.row--;
    if (key == 's' && to.row < 2) to.row++;
    if (key == 'a' && to.col > 0) to.col--;
    if (key == 'd' && to.col < 2) to.col++;
    // `to` is at most one cell away, so this takes one step. At an edge, or for another key, `to`
    // equals the cursor and nothing changes.
    while (stepTowards(to)) {
    }
}

BoardView BoardView::start(int round, const CellRef* opening) {
    BoardView v;
    v.round = round;
    // Odd rounds give the person 'X', even ones '0'. Whether there is an opening mark depends on
    // the pointer alone, so the caller must match it to the round.
    v.me = round % 2 ? 'X' : '0';
    if (opening) {
        v.at(*opening) = Look::Theirs;
        // An opening in the top-left cell sends the cursor to the cell below it. This has to come
        // before the tentative mark is set, which would otherwise overwrite the opening.
        if (*opening == CellRef{0, 0}) v.cursor = {0, 1};
    }
    v.at(v.cursor) = Look::Tentative;
    return v;
}

BoardView BoardView::startOfTwo(int round) {
    BoardView v = start(round, nullptr);
    // In round 2 `me` is '0', so theirs() gives 'X' and the tentative mark shown is player 2's.
    v.theirTurn = round % 2 == 0;
    return v;
}

// ---- the end of a round ------------------------------------------------------

namespace {

// Player 2's win is a win, in a win's colour.
Attribute colourOf(Outcome o, Against against) {
    if (o == Outcome::Loss && against == Against::Player2) return kWon;
    return o == Outcome::Win ? kWon : o == Outcome::Loss ? kLost : kTie;
}

}  // namespace

// The label takes columns 0 to 7 and the numbers follow from column 8. Only the numbers take the
// colour of the last result.
Layout scoreLine(Outcome last, int you, int calculator, Against against) {
    const bool two = against == Against::Player2;
    return {
        {12, 0, " SCORE: ", kScoreLabel},
        {12, 8,
         (two ? " player 1 = " : " you = ") + std::to_string(you) +
             (two ? "  player 2 = " : "  calculator = ") + std::to_string(calculator),
         colourOf(last, against)},
    };
}

Layout resultBlock(Outcome o, int you, int calculator, Against against) {
    const bool two = against == Against::Player2;
    const char* message = o == Outcome::Win    ? (two ? "  -> player 1 won ! :D" : "  -> you won ! :D")
                          : o == Outcome::Loss ? (two ? "  -> player 2 won ! :D" : " -> you lost ! D: ")
                                               : " -> it's a tie ! .v.";
    return Layout{{10, 0, message, colourOf(o, against)}} + scoreLine(o, you, calculator, against) +
           Layout{{14, 0, "Continue - Space     Leave - Esc", kBrown}};
}

// ---- for a screen reader -------------------------------------------------------

Layout said(const std::vector<std::string>& lines) {
    Layout l;
    // Neither the number of lines nor their width is limited here; three lines take rows 19, 20
    // and 21.
    for (size_t k = 0; k < lines.size(); ++k) l.push_back({kSaidRow + int(k), 0, lines[k], kBrightWhite});
    return l;
}

}  // namespace xo_screens
