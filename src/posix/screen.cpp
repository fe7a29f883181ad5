#include "screen.h"

#include <algorithm>
#include <cstddef>

#include "ansi.h"

namespace term {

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

int Screen::inkBottom() const { return inkBottom_; }

void Screen::clear() {
    blank_ = attr_;
    inkBottom_ = 0;
    std::fill(cells_.begin(), cells_.end(), Glyph{' ', attr_});
    caretX_ = caretY_ = 0;
}

bool Screen::moveCaret(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    caretX_ = x;
    caretY_ = y;
    return true;
}

void Screen::write(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Control sequences may arrive split across writes. EL 2 is the one the game
    // writes; any other CSI sequence is swallowed whole rather than shown as text.
    if (escape_ == Escape::Esc) {
        escape_ = byte == '[' ? Escape::Csi : Escape::None;
        params_.clear();
        if (escape_ == Escape::Csi) return;
    } else if (escape_ == Escape::Csi) {
        if (byte >= 0x20 && byte <= 0x3f) {
            if (params_.size() < 16) params_ += c;
            return;
        }
        escape_ = Escape::None;
        if (byte >= 0x40 && byte <= 0x7e) {
            if (byte == 'K' && params_ == "2") eraseRow();
            return;
        }
    }

    if (c == ansi::ESC) {
        escape_ = Escape::Esc;
    } else if (c == '\n') {
        caretX_ = 0;
        if (caretY_ < height_ - 1) caretY_++;
    } else if (byte >= 0x20 && byte < 0x7f) {
        paint(c);  // anything else would not be one cell
    }
}

void Screen::paint(char c) {
    if (caretY_ >= inkBottom_) inkBottom_ = caretY_ + 1;
    cells_[caretY_ * width_ + caretX_] = Glyph{c, attr_};
    if (++caretX_ < width_) return;
    // Past the right edge the caret wraps, as a console's does; at the bottom it stays.
    caretX_ = 0;
    if (caretY_ < height_ - 1) caretY_++;
}

void Screen::eraseRow() {
    if (caretY_ >= inkBottom_) inkBottom_ = caretY_ + 1;
    const auto row = cells_.begin() + caretY_ * width_;
    std::fill(row, row + width_, Glyph{' ', attr_});
}

}  // namespace term
