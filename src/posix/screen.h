// The screen buffer: what the game has drawn, cell by cell. It is the truth;
// the terminal is only ever brought up to date from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace term {

struct Glyph {
    char ch = ' ';
    std::uint8_t attr = 0;
    bool operator==(const Glyph& o) const { return ch == o.ch && attr == o.attr; }
    bool operator!=(const Glyph& o) const { return !(*this == o); }
};

class Screen {
public:
    static constexpr int MIN_WIDTH = 44;  // all the game ever writes
    static constexpr int MIN_HEIGHT = 19;

    Screen();

    int width() const { return width_; }
    int height() const { return height_; }
    int caretX() const { return caretX_; }
    int caretY() const { return caretY_; }
    std::uint8_t attr() const { return attr_; }
    // One past the lowest row the game has written a character on or erased (0 when none).
    int inkBottom() const;
    const Glyph& at(int x, int y) const { return cells_[y * width_ + x]; }

    // Grows to at least w x h, keeping what is drawn; never shrinks.
    void fit(int w, int h);
    void clear();
    bool moveCaret(int x, int y);  // false, and no move, outside the buffer
    void setAttr(std::uint8_t attr) { attr_ = attr; }
    void write(char c);  // one byte of the game's text stream

private:
    void paint(char c);
    void eraseRow();

    std::vector<Glyph> cells_;
    int width_ = 0;
    int height_ = 0;
    int caretX_ = 0;
    int caretY_ = 0;
    std::uint8_t attr_ = 0;
    std::uint8_t blank_ = 0;  // the colour of the last clear, for cells added later
    int inkBottom_ = 0;       // see inkBottom()
    // Inside a control sequence, and its parameter bytes so far.
    enum class Escape { None, Esc, Csi } escape_ = Escape::None;
    std::string params_;
};

}  // namespace term
