// The renderer: keeps what the terminal shows and computes the bytes that bring
// it up to date with the screen buffer, sending only the cells that differ, and
// moving the cursor between them by the shortest way it knows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "term/screen.h"

namespace term {

class Renderer {
public:
    // The corner of the terminal kept and painted cell by cell. A terminal that
    // claims more is drawn in this corner, so that neither memory nor a repaint
    // without BCE grows with whatever size it reports.
    static constexpr int MAX_COLUMNS = 1024;
    static constexpr int MAX_ROWS = 512;

    // A smaller corner lets the screen fuzzer reach what lies beyond it
    // without a terminal thousands of cells wide.
    explicit Renderer(int maxColumns = MAX_COLUMNS, int maxRows = MAX_ROWS)
        : maxColumns_(maxColumns), maxRows_(maxRows) {}

    // Whether erasing fills with the background in force (BCE). Without it,
    // blanks are painted as spaces in their colours. Takes effect at the next repaint.
    void setBce(bool bce) { bce_ = bce; }
    // Whether the tty turns each LF into CR LF (ONLCR): then an LF alone takes
    // the cursor to column 0 of the next row, and a CR before it would reach
    // the terminal twice.
    void setLineFeedReturns(bool returns) { lineFeedReturns_ = returns; }
    // Whether the terminal shows colours. Without, no colour is sent: only the
    // looks (reverse video, underline), from the terminal's own pen.
    void setColours(bool colours) { colours_ = colours; }
    // The terminal's size; a change (or the first frame) repaints everything.
    void setSize(int columns, int rows);
    // Forget what the terminal shows, e.g. after the game was suspended.
    void invalidate() { fresh_ = true; }
    // Forget what a row shows, so that the next frame sends it whole.
    void forgetRow(int y);
    // The bytes of the next frame; empty when the terminal already shows the screen.
    std::string frame(const Screen& screen);

private:
    Glyph seen(const Screen& screen, int x, int y) const;
    Attr commonBlank(const Screen& screen, int columns, int rows) const;
    void repaintFrom(const Screen& screen, int columns, int rows, std::string& out);
    void draw(const Screen& screen, int x, int y, std::string& out);
    std::string motion(const Screen& screen, int x, int y, int pen) const;
    std::string along(const Screen& screen, int from, int to, int y, int pen) const;
    bool canRewrite(const Screen& screen, int from, int to, int y, int pen) const;
    std::size_t cost(const std::string& bytes) const;
    void keepCheaper(std::string& best, std::string candidate) const;
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(keptColumns_) +
               static_cast<std::size_t>(x);
    }
    Glyph& shown(int x, int y) { return shown_[index(x, y)]; }
    const Glyph& shown(int x, int y) const { return shown_[index(x, y)]; }

    const int maxColumns_;  // the most of the terminal kept
    const int maxRows_;
    std::vector<Glyph> shown_;  // what the terminal shows in the kept corner; '\0' unknown
    int keptColumns_ = 0;
    int keptRows_ = 0;
    int columns_ = 80;  // the terminal's size
    int rows_ = 24;
    bool bce_ = false;              // unknown terminals are taken to have no BCE
    bool lineFeedReturns_ = false;  // a file or socket gets the bytes as they are
    bool colours_ = true;
    bool fresh_ = true;  // nothing known of the terminal's contents
    int penAttr_ = -1;   // the terminal's colours in force, -1 when unknown
    int cursorX_ = -1;   // where the terminal's cursor is, -1 when unknown;
    int cursorY_ = -1;   // a known row with an unknown column is just past the right edge
};

// The SGR sequence that takes the terminal's pen from the attribute `previous`
// (-1: unknown) to `attr`: its colours as 16 ANSI colours, or none at all when
// `colours` is false, and its looks.
std::string sgr(Attr attr, int previous = -1, bool colours = true);

}  // namespace term
