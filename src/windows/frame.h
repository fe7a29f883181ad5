// The console brought up to date from the buffer of cells: only the cells that
// changed, over a few small rectangles, each written with one WriteConsoleOutputW.
#pragma once

#include <windows.h>

#include <vector>

#include "term/observer.h"
#include "term/screen.h"

namespace term {

struct Rect {
    int left, top, right, bottom;  // inclusive, as in SMALL_RECT
    int area() const { return (right - left + 1) * (bottom - top + 1); }
};

// Rectangles that cover every cell marked in `changed` (width x height, row by
// row): the runs of each row, then any two merged while that rewrites fewer
// unchanged cells than a console call costs.
std::vector<Rect> cover(const std::vector<bool>& changed, int width, int height);

class Frame {
public:
    // The corner the game draws in, columns x rows; what it shows is then unknown.
    void setArea(int columns, int rows);
    // Whether the buffer's colours are shown; without, every cell shows in the
    // colours `plain` (the console's own), and only the looks tell cells apart.
    void setColours(bool colours, WORD plain);
    // Brings the corner back in view if the console's window was scrolled off it,
    // writes the cells that differ from the last frame, then the caret if it moved.
    void present(HANDLE console, const Screen& screen, Observer& observer);
    // The next present() writes these rows whole, changed or not.
    void forgetRows(const std::vector<int>& rows);
    // Only the first of these: the window put back over the corner where it left it.
    void keepInView(HANDLE console, Observer& observer) const;

private:
    CHAR_INFO cellOf(const Glyph& g) const;

    bool colours_ = true;
    WORD plain_ = 0x07;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<CHAR_INFO> shown_;  // what the console shows in the corner; empty when unknown
    COORD caret_{-1, -1};           // where the console's caret is, -1 when unknown
};

}  // namespace term
