#include "posix/render.h"

#include <algorithm>
#include <cstddef>

#include "posix/ansi.h"

namespace term {

namespace {

// Console colours have blue in bit 0 and red in bit 2; ANSI the other way round.
int ansiIndex(int consoleColor) {
    return (consoleColor & 1) << 2 | (consoleColor & 2) | (consoleColor & 4) >> 2;
}

int sgrForeground(int attr) {
    const int fg = attr & 0x0f;
    return (fg & 8 ? 90 : 30) + ansiIndex(fg);
}

int sgrBackground(int attr) {
    const int bg = attr >> 4 & 0x0f;
    return (bg & 8 ? 100 : 40) + ansiIndex(bg);
}

// A plain blank shows only its background; a reversed one shows its foreground
// as background, and an underlined one its foreground as the line.
bool plainBlank(const Glyph& g) { return g.ch == ' ' && !(g.attr & LOOKS); }

bool looksSame(const Glyph& a, const Glyph& b) {
    return a == b || (plainBlank(a) && plainBlank(b) && (a.attr & 0xf0) == (b.attr & 0xf0));
}

// CSI n final, with n left out where it is 1.
std::string relative(int n, char final) {
    return ansi::CSI + (n == 1 ? std::string() : std::to_string(n)) + final;
}

std::string vertical(int dy) {
    return dy == 0 ? "" : relative(dy < 0 ? -dy : dy, dy < 0 ? ansi::CUU : ansi::CUD);
}

}  // namespace

// The blank most cells show: the colours the screen is cleared in. A blank
// with a look of its own is painted, never cleared to.
Attr Renderer::commonBlank(const Screen& screen, int columns, int rows) const {
    int counts[256] = {};
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < columns; x++) {
            const Glyph g = seen(screen, x, y);
            if (g.ch == ' ' && g.attr < 256) counts[g.attr]++;
        }
    return static_cast<Attr>(std::max_element(counts, counts + 256) - counts);
}

// A cell as the terminal is to show it: without colours, only its looks.
Glyph Renderer::seen(const Screen& screen, int x, int y) const {
    Glyph glyph = screen.at(x, y);
    if (!colours_) glyph.attr &= LOOKS;
    return glyph;
}

std::string sgr(Attr attr, int previous, bool colours) {
    const int had = previous < 0 ? 0 : previous & LOOKS;
    std::string codes;
    auto add = [&codes](int code) { codes += (codes.empty() ? "" : ";") + std::to_string(code); };
    // Without colours a reset is the way back to the terminal's own pen;
    // with them, each look is switched off by itself.
    const bool reset = !colours && (previous < 0 || (had & ~attr) != 0);
    if (reset) add(0);
    if (colours) {
        if (previous < 0 || sgrForeground(previous) != sgrForeground(attr)) add(sgrForeground(attr));
        if (previous < 0 || sgrBackground(previous) != sgrBackground(attr)) add(sgrBackground(attr));
        if (had & ~attr & REVERSE) add(27);
        if (had & ~attr & UNDERLINE) add(24);
    }
    const int from = reset ? 0 : had;
    if (attr & ~from & REVERSE) add(7);
    if (attr & ~from & UNDERLINE) add(4);
    return codes.empty() ? "" : ansi::CSI + codes + 'm';  // CSI m alone would be a reset
}

void Renderer::forgetRow(int y) {
    if (fresh_ || y < 0 || y >= keptRows_) return;
    std::fill_n(shown_.begin() + static_cast<std::ptrdiff_t>(index(0, y)), keptColumns_, Glyph{'\0', 0});
}

void Renderer::setSize(int columns, int rows) {
    if (columns == columns_ && rows == rows_) return;
    columns_ = columns;
    rows_ = rows;
    fresh_ = true;
}

std::string Renderer::frame(const Screen& screen) {
    // Only what fits on the terminal is drawn: never wrapped, never scrolled.
    const int columns = std::min({columns_, screen.width(), maxColumns_});
    const int rows = std::min({rows_, screen.height(), maxRows_});
    std::string out;
    if (fresh_) repaintFrom(screen, columns, rows, out);
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < columns; x++) draw(screen, x, y, out);

    const int caretX = std::min(screen.caretX(), columns_ - 1);
    const int caretY = std::min(screen.caretY(), rows_ - 1);
    out += motion(screen, caretX, caretY, penAttr_);
    cursorX_ = caretX;
    cursorY_ = caretY;
    return out;
}

void Renderer::repaintFrom(const Screen& screen, int columns, int rows, std::string& out) {
    // Clear in the most common blank. With BCE that is what the terminal shows
    // now; without, it shows its own colours, and every cell is painted.
    const Attr blank = commonBlank(screen, columns, rows);
    out += sgr(blank, -1, colours_);
    out += ansi::ERASE_SCREEN;
    penAttr_ = blank;
    keptColumns_ = std::min(columns_, maxColumns_);
    keptRows_ = std::min(rows_, maxRows_);
    const Glyph cleared = bce_ ? Glyph{' ', blank} : Glyph{'\0', 0};
    const std::size_t cells = static_cast<std::size_t>(keptColumns_) * static_cast<std::size_t>(keptRows_);
    if (cells == shown_.size())
        std::fill(shown_.begin(), shown_.end(), cleared);
    else
        std::vector<Glyph>(cells, cleared).swap(shown_);  // and the memory of a bigger size back
    cursorX_ = cursorY_ = -1;
    fresh_ = false;
}

void Renderer::draw(const Screen& screen, int x, int y, std::string& out) {
    const Glyph want = seen(screen, x, y);
    Glyph& have = shown(x, y);
    if (looksSame(want, have)) return;
    // A plain blank shows only its background: the pen's foreground can stay.
    const Attr attr =
        plainBlank(want) ? static_cast<Attr>((penAttr_ & 0x0f) | (want.attr & 0xf0)) : want.attr;
    const std::string colour = attr == penAttr_ ? "" : sgr(attr, penAttr_, colours_);
    // Moving may rewrite cells, in the pen's colours: try it before and after the change.
    std::string best = motion(screen, x, y, penAttr_) + colour;
    if (!colour.empty()) keepCheaper(best, colour + motion(screen, x, y, attr));
    out += best;
    out += want.ch;
    penAttr_ = attr;
    have = Glyph{want.ch, attr};
    cursorX_ = x + 1 < columns_ ? x + 1 : -1;  // at the right edge it waits to wrap
    cursorY_ = y;
}

// The shortest bytes that take the cursor to (x, y), as curses' mvcur chooses:
// an absolute move, or relative moves from where it is or from column 0.
std::string Renderer::motion(const Screen& screen, int x, int y, int pen) const {
    if (x == cursorX_ && y == cursorY_) return "";
    std::string best = ansi::cup(x, y);
    if (cursorY_ < 0) return best;
    const int dy = y - cursorY_;
    const std::string vertically = vertical(dy);
    if (cursorX_ >= 0) keepCheaper(best, vertically + along(screen, cursorX_, x, y, pen));
    // By column 0: a CR, then up or down; or down by LFs, where a tty that
    // adds the CR to each takes the caret to column 0 by itself.
    const std::string cr(cursorX_ == 0 ? 0 : 1, ansi::CR);
    const std::string fromColumn0 = along(screen, 0, x, y, pen);
    keepCheaper(best, cr + vertically + fromColumn0);
    if (dy > 0)
        keepCheaper(best, (lineFeedReturns_ ? std::string() : cr) +
                              std::string(static_cast<std::size_t>(dy), ansi::LF) + fromColumn0);
    return best;
}

// Bytes as the terminal gets them: a tty that adds a CR to each LF sends two.
std::size_t Renderer::cost(const std::string& bytes) const {
    const auto lineFeeds = std::count(bytes.begin(), bytes.end(), ansi::LF);
    return bytes.size() + (lineFeedReturns_ ? static_cast<std::size_t>(lineFeeds) : 0);
}

void Renderer::keepCheaper(std::string& best, std::string candidate) const {
    if (cost(candidate) < cost(best)) best = std::move(candidate);
}

// Along row y from one column to another: CUF / CUB, backspaces, or the cells
// between written again as they are.
std::string Renderer::along(const Screen& screen, int from, int to, int y, int pen) const {
    if (from == to) return "";
    if (to < from) {
        std::string best = relative(from - to, ansi::CUB);
        if (from - to < static_cast<int>(best.size()))
            best.assign(static_cast<std::size_t>(from - to), ansi::BS);
        return best;
    }
    std::string best = relative(to - from, ansi::CUF);
    if (to - from < static_cast<int>(best.size()) && canRewrite(screen, from, to, y, pen)) {
        best.clear();
        for (int x = from; x < to; x++) best += shown(x, y).ch;
    }
    return best;
}

// Whether the cells [from, to) of row y show what they should, in colours the
// pen would write them in again.
bool Renderer::canRewrite(const Screen& screen, int from, int to, int y, int pen) const {
    if (pen < 0 || y >= keptRows_ || to > keptColumns_) return false;
    for (int x = from; x < to; x++) {
        const Glyph& have = shown(x, y);
        if (have.ch == '\0' || !looksSame(seen(screen, x, y), have)) return false;
        const int differ = have.attr ^ pen;
        const bool plain = plainBlank(have) && !(pen & LOOKS);
        if (plain ? (differ & 0xf0) != 0 : differ != 0) return false;
    }
    return true;
}

}  // namespace term
