/*
 * Turns the game's byte stream into a grid of coloured cells. ScreenStream hands each byte to
 * write(), which tracks control sequences and sends printable characters to paint() at the caret.
 * Rows are stored only as far down as something was drawn or erased, and at() works out the colour
 * of the blanks that are not stored.
 */
#include "term/screen.h"

#include <algorithm>
#include <cstddef>

namespace term {

namespace {
constexpr char ESC = '\x1b';
}

Screen::Screen() { fit(MIN_WIDTH, MIN_HEIGHT); }

Glyph Screen::at(int x, int y) const {
    if (y >= inkBottom()) return Glyph{' ', blank_};
    const Row& row = rows_[static_cast<std::size_t>(y)];
    if (x < static_cast<int>(row.cells.size())) return row.cells[static_cast<std::size_t>(x)];
    return Glyph{' ', x < row.fillEnd ? row.fill : blank_};
}

void Screen::fit(int w, int h) {
    width_ = std::max(width_, w);
    height_ = std::max(height_, h);
}

void Screen::clear() {
    blank_ = attr_;
    std::vector<Row>().swap(rows_);  // and the memory back
    caretX_ = caretY_ = 0;
}

Screen::Row& Screen::inkRow(int y) {
    while (inkBottom() <= y) rows_.push_back(Row{{}, blank_, 0});
    return rows_[static_cast<std::size_t>(y)];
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
        // Without a '[' the sequence is dropped, and this byte goes on to be handled below as
        // ordinary text.
        escape_ = byte == '[' ? Escape::Csi : Escape::None;
        params_.clear();
        if (escape_ == Escape::Csi) return;
    } else if (escape_ == Escape::Csi) {
        if (byte >= 0x20 && byte <= 0x3f) {
            // The cap bounds memory; a longer list can't equal "2" anyway.
            if (params_.size() < 16) params_ += c;
            return;
        }
        // A byte that can't end a sequence, such as a newline, abandons it and takes its usual
        // effect below.
        escape_ = Escape::None;
        if (byte >= 0x40 && byte <= 0x7e) {
            if (byte == 'K' && params_ == "2") eraseRow();
            return;
        }
    }

    if (c == ESC) {
        escape_ = Escape::Esc;
    } else if (c == '\n') {
        caretX_ = 0;
        if (caretY_ < height_ - 1) caretY_++;
    } else if (byte >= 0x20 && byte < 0x7f) {
        paint(c);  // anything else would not be one cell
    }
}

void Screen::paint(char c) {
    Row& row = inkRow(caretY_);
    // Fills the gap up to the caret with the blanks already showing: with 2 cells and the caret at
    // 5, columns 2 to 5 are added, then 5 is overwritten.
    for (int x = static_cast<int>(row.cells.size()); x <= caretX_; x++) row.cells.push_back(at(x, caretY_));
    row.cells[static_cast<std::size_t>(caretX_)] = Glyph{c, attr_};
    if (++caretX_ < width_) return;
    // Past the right edge the caret wraps, as a console's does; at the bottom it stays.
    caretX_ = 0;
    if (caretY_ < height_ - 1) caretY_++;
}

std::vector<int> Screen::takeErasedRows() {
    std::sort(erased_.begin(), erased_.end());
    std::vector<int> rows;
    rows.swap(erased_);
    return rows;
}

void Screen::eraseRow() {
    if (std::find(erased_.begin(), erased_.end(), caretY_) == erased_.end()) erased_.push_back(caretY_);
    Row& row = inkRow(caretY_);
    std::vector<Glyph>().swap(row.cells);
    row.fill = attr_;
    // If the screen later grows from 80 to 100 columns, columns 80 to 99 keep the last clear's
    // colour.
    row.fillEnd = width_;
}

ScreenStream::int_type ScreenStream::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) screen_.write(traits_type::to_char_type(c));
    // Never eof, which the stream would take as a failed write.
    return traits_type::not_eof(c);
}

std::streamsize ScreenStream::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize i = 0; i < n; i++) screen_.write(s[i]);
    return n;
}

}  // namespace term
