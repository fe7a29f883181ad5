#include "render.h"

#include "ansi.h"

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

// A blank shows only its background.
bool looksSame(const Glyph& a, const Glyph& b) {
    return a == b || (a.ch == ' ' && b.ch == ' ' && (a.attr & 0xf0) == (b.attr & 0xf0));
}

}  // namespace

std::string sgr(std::uint8_t attr, int previous) {
    const bool fg = previous < 0 || sgrForeground(previous) != sgrForeground(attr);
    const bool bg = previous < 0 || sgrBackground(previous) != sgrBackground(attr);
    std::string out = ansi::CSI;
    if (fg) out += std::to_string(sgrForeground(attr));
    if (fg && bg) out += ';';
    if (bg) out += std::to_string(sgrBackground(attr));
    return out + 'm';
}

void Renderer::setSize(int columns, int rows) {
    if (columns == columns_ && rows == rows_) return;
    columns_ = columns;
    rows_ = rows;
    fresh_ = true;
}

void Renderer::moveTo(std::string& out, int x, int y) {
    if (x == cursorX_ && y == cursorY_) return;
    out += ansi::CSI + std::to_string(y + 1) + ';' + std::to_string(x + 1) + 'H';
    cursorX_ = x;
    cursorY_ = y;
}

void Renderer::pen(std::string& out, std::uint8_t attr) {
    if (attr == penAttr_) return;
    out += sgr(attr, penAttr_);
    penAttr_ = attr;
}

std::uint8_t Renderer::commonBlank(const Screen& screen, int columns, int rows) {
    int counts[256] = {};
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < columns; x++)
            if (screen.at(x, y).ch == ' ') counts[screen.at(x, y).attr]++;
    int best = 0;
    for (int a = 1; a < 256; a++)
        if (counts[a] > counts[best]) best = a;
    return static_cast<std::uint8_t>(best);
}

std::string Renderer::frame(const Screen& screen) {
    // Only what fits on the terminal is drawn: never wrapped, never scrolled.
    const int columns = columns_ < screen.width() ? columns_ : screen.width();
    const int rows = rows_ < screen.height() ? rows_ : screen.height();
    std::string out;

    if (fresh_) {
        // Clear in the most common blank, then draw only what differs from it.
        const std::uint8_t blank = commonBlank(screen, columns, rows);
        penAttr_ = -1;
        pen(out, blank);
        out += ansi::ERASE_SCREEN;
        shown_.assign(static_cast<std::size_t>(columns_) * rows_, Glyph{' ', blank});
        cursorX_ = cursorY_ = -1;
        fresh_ = false;
    }

    for (int y = 0; y < rows; y++)
        for (int x = 0; x < columns; x++) {
            const Glyph& want = screen.at(x, y);
            Glyph& have = shown_[y * columns_ + x];
            if (looksSame(want, have)) continue;
            moveTo(out, x, y);
            pen(out, want.attr);
            out += want.ch;
            have = want;
            // The cursor now stands after the cell, unless that is past the edge.
            cursorX_ = x + 1 < columns_ ? x + 1 : -1;
        }

    const int caretX = screen.caretX() < columns_ ? screen.caretX() : columns_ - 1;
    const int caretY = screen.caretY() < rows_ ? screen.caretY() : rows_ - 1;
    moveTo(out, caretX, caretY);
    return out;
}

}  // namespace term
