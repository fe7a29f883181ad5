// The renderer: keeps what the terminal shows and computes the bytes that bring
// it up to date with the screen buffer, sending only the cells that differ.
#pragma once

#include <string>
#include <vector>

#include "screen.h"

namespace term {

class Renderer {
public:
    // The terminal's size; a change (or the first frame) repaints everything.
    void setSize(int columns, int rows);
    // Forget what the terminal shows, e.g. after the game was suspended.
    void invalidate() { fresh_ = true; }
    // The bytes of the next frame; empty when the terminal already shows the screen.
    std::string frame(const Screen& screen);

private:
    void moveTo(std::string& out, int x, int y);
    void pen(std::string& out, std::uint8_t attr);
    static std::uint8_t commonBlank(const Screen& screen, int columns, int rows);

    std::vector<Glyph> shown_;  // what the terminal shows, columns_ x rows_
    int columns_ = 80;
    int rows_ = 24;
    bool fresh_ = true;  // nothing known of the terminal's contents
    int penAttr_ = -1;   // the terminal's colours in force, -1 when unknown
    int cursorX_ = -1;   // where the terminal's cursor is, -1 when unknown
    int cursorY_ = -1;
};

// The SGR sequence for a console attribute, as 16 ANSI colours.
std::string sgr(std::uint8_t attr, int previous = -1);

}  // namespace term
