#include "screen.h"

#include <cstddef>

#include "ansi.h"

namespace term {

namespace {
constexpr char ERASE_LINE_BYTES[] = {ansi::ESC, '[', '2', 'K'};
}

Screen::Screen() { fit(MIN_WIDTH, MIN_HEIGHT); }

void Screen::fit(int w, int h) {
    if (w <= width_ && h <= height_) return;
    const int newWidth = w > width_ ? w : width_;
    const int newHeight = h > height_ ? h : height_;
    std::vector<Glyph> grown(static_cast<std::size_t>(newWidth) * newHeight, Glyph{' ', blank_});
    for (int y = 0; y < height_; y++)
        for (int x = 0; x < width_; x++) grown[y * newWidth + x] = at(x, y);
    cells_.swap(grown);
    width_ = newWidth;
    height_ = newHeight;
}

void Screen::clear() {
    blank_ = attr_;
    for (Glyph& g : cells_) g = Glyph{' ', attr_};
    caretX_ = caretY_ = 0;
}

bool Screen::moveCaret(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    caretX_ = x;
    caretY_ = y;
    return true;
}

void Screen::write(char c) {
    // The one control sequence the game writes, EL 2, may arrive split across writes.
    if (c == ERASE_LINE_BYTES[escMatched_]) {
        if (++escMatched_ == sizeof ERASE_LINE_BYTES) {
            escMatched_ = 0;
            eraseRow();
        }
        return;
    }
    escMatched_ = 0;
    if (c == ansi::ESC) {
        escMatched_ = 1;
        return;
    }
    if (c == '\n') {
        caretX_ = 0;
        if (caretY_ < height_ - 1) caretY_++;
        return;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) paint(c);  // anything else would not be one cell
}

void Screen::paint(char c) {
    cells_[caretY_ * width_ + caretX_] = Glyph{c, attr_};
    if (++caretX_ < width_) return;
    // Past the right edge the caret wraps, as a console's does; at the bottom it stays.
    caretX_ = 0;
    if (caretY_ < height_ - 1) caretY_++;
}

void Screen::eraseRow() {
    for (int x = 0; x < width_; x++) cells_[caretY_ * width_ + x] = Glyph{' ', attr_};
}

}  // namespace term
