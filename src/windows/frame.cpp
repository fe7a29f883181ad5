#include "windows/frame.h"

#include <algorithm>

namespace term {

namespace {

// What one more console call costs, in cells rewritten as they are instead.
constexpr int kCallCells = 32;

Rect around(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

static_assert(REVERSE == COMMON_LVB_REVERSE_VIDEO && UNDERLINE == COMMON_LVB_UNDERSCORE,
              "the buffer's looks are the console's own");

// A blank shows only its background, and an underline.
bool looksSame(const CHAR_INFO& a, const CHAR_INFO& b) {
    if (a.Char.UnicodeChar != b.Char.UnicodeChar) return false;
    const WORD differ = a.Attributes ^ b.Attributes;
    return a.Char.UnicodeChar == L' ' ? (differ & (0xF0 | COMMON_LVB_UNDERSCORE)) == 0 : differ == 0;
}

}  // namespace

std::vector<Rect> cover(const std::vector<bool>& changed, int width, int height) {
    std::vector<Rect> rects;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            if (!changed[size_t(y * width + x)]) continue;
            if (!rects.empty() && rects.back().top == y && x - rects.back().right <= kCallCells)
                rects.back().right = x;
            else
                rects.push_back({x, y, x, y});
        }
    }
    for (;;) {
        size_t bestA = 0, bestB = 0;
        int bestWaste = kCallCells + 1;
        for (size_t a = 0; a < rects.size(); a++)
            for (size_t b = a + 1; b < rects.size(); b++) {
                const int waste = around(rects[a], rects[b]).area() - rects[a].area() - rects[b].area();
                if (waste < bestWaste) {
                    bestWaste = waste;
                    bestA = a;
                    bestB = b;
                }
            }
        if (bestWaste > kCallCells) return rects;
        rects[bestA] = around(rects[bestA], rects[bestB]);
        rects.erase(rects.begin() + long(bestB));
    }
}

// Without colours every cell takes the console's own, reversed by swapping
// them (which every console shows, as not all show COMMON_LVB_REVERSE_VIDEO).
CHAR_INFO Frame::cellOf(const Glyph& g) const {
    CHAR_INFO c;
    c.Char.UnicodeChar = WCHAR(static_cast<unsigned char>(g.ch));
    c.Attributes = g.attr;
    if (!colours_) {
        const WORD plain = g.attr & REVERSE ? WORD((plain_ & 0x0F) << 4 | (plain_ & 0xF0) >> 4) : plain_;
        c.Attributes = WORD(plain | (g.attr & UNDERLINE));
    }
    return c;
}

void Frame::forgetRows(const std::vector<int>& rows) {
    if (shown_.empty()) return;
    for (int y : rows)
        if (y >= 0 && y < rows_)
            for (int x = 0; x < columns_; x++) shown_[size_t(y * columns_ + x)].Char.UnicodeChar = 0;
}

void Frame::setColours(bool colours, WORD plain) {
    colours_ = colours;
    plain_ = WORD(plain & 0xFF);
    shown_.clear();
}

void Frame::setArea(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    shown_.clear();
    caret_ = COORD{-1, -1};
}

// The wheel scrolls the window of some consoles (wine's, whatever the input mode)
// off the corner the game draws in, and setting the caret would bring back only
// its own row: so the window is put back at the corner, keeping its size, unless
// it shows all of the corner, or, when smaller, lies within it.
void Frame::keepInView(HANDLE console, Observer& observer) const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info)) return;
    const SMALL_RECT& window = info.srWindow;
    const int width = window.Right - window.Left + 1;
    const int height = window.Bottom - window.Top + 1;
    const bool leftFits = window.Left <= std::max(0, columns_ - width);
    const bool topFits = window.Top <= std::max(0, rows_ - height);
    if (leftFits && topFits) return;
    const SHORT left = leftFits ? window.Left : SHORT(0);
    const SHORT top = topFits ? window.Top : SHORT(0);
    const SMALL_RECT back{left, top, SHORT(left + width - 1), SHORT(top + height - 1)};
    SetConsoleWindowInfo(console, TRUE, &back);
    observer.outputCall();
}

void Frame::present(HANDLE console, const Screen& screen, Observer& observer) {
    observer.frameBegins();
    keepInView(console, observer);
    const size_t cells = size_t(columns_) * size_t(rows_);
    std::vector<CHAR_INFO> want(cells);
    std::vector<bool> changed(cells, true);
    for (int y = 0; y < rows_; y++)
        for (int x = 0; x < columns_; x++) {
            const size_t i = size_t(y * columns_ + x);
            want[i] = cellOf(screen.at(x, y));
            if (!shown_.empty()) changed[i] = !looksSame(want[i], shown_[i]);
        }
    const std::vector<Rect> rects = cover(changed, columns_, rows_);
    const COORD caret{SHORT(screen.caretX()), SHORT(screen.caretY())};
    observer.frameComputed(screen);

    if (shown_.empty()) shown_ = want;
    std::vector<CHAR_INFO> block;
    for (const Rect& r : rects) {
        block.clear();
        for (int y = r.top; y <= r.bottom; y++)
            for (int x = r.left; x <= r.right; x++) {
                const size_t i = size_t(y * columns_ + x);
                block.push_back(want[i]);
                shown_[i] = want[i];
            }
        SMALL_RECT region{SHORT(r.left), SHORT(r.top), SHORT(r.right), SHORT(r.bottom)};
        const COORD size{SHORT(r.right - r.left + 1), SHORT(r.bottom - r.top + 1)};
        WriteConsoleOutputW(console, block.data(), size, COORD{0, 0}, &region);
        observer.outputCall();
    }
    if (caret.X != caret_.X || caret.Y != caret_.Y) {
        SetConsoleCursorPosition(console, caret);
        observer.outputCall();
        caret_ = caret;
    }
    observer.frameEnds();
}

}  // namespace term
