// The screen buffer: what the game has drawn, cell by cell. It is the truth;
// the terminal is only ever brought up to date from it.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

namespace term {

// A console attribute: the foreground colour in bits 0-3, the background in
// bits 4-7, and two looks that need no colour, with the Windows console's own
// values (COMMON_LVB_REVERSE_VIDEO and COMMON_LVB_UNDERSCORE).
using Attr = std::uint16_t;
constexpr Attr REVERSE = 0x4000;
constexpr Attr UNDERLINE = 0x8000;
constexpr Attr LOOKS = REVERSE | UNDERLINE;

struct Glyph {
    char ch = ' ';
    Attr attr = 0;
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
    Attr attr() const { return attr_; }
    Glyph at(int x, int y) const;
    // One past the lowest row written on or erased since the last clear; 0 when none.
    int inkBottom() const { return static_cast<int>(rows_.size()); }

    // Grows to at least w x h, keeping what is drawn; never shrinks.
    void fit(int w, int h);
    void clear();
    bool moveCaret(int x, int y);  // false, and no move, outside the buffer
    void setAttr(Attr attr) { attr_ = attr; }
    void write(char c);  // one byte of the game's text stream
    // The rows erased (ESC [2K) since the last call, each once, top to bottom.
    std::vector<int> takeErasedRows();

private:
    // A row keeps its cells up to the last one drawn; then come blanks in `fill`
    // up to `fillEnd` (the width when it was erased), then blanks of the last
    // clear. Rows below the ink are all blanks of the last clear, so a huge
    // terminal costs no memory beyond what the game draws.
    struct Row {
        std::vector<Glyph> cells;
        Attr fill;
        int fillEnd;
    };
    Row& inkRow(int y);
    void paint(char c);
    void eraseRow();

    std::vector<Row> rows_;    // down to the lowest row drawn on or erased
    std::vector<int> erased_;  // rows erased since takeErasedRows()
    int width_ = 0;
    int height_ = 0;
    int caretX_ = 0;
    int caretY_ = 0;
    Attr attr_ = 0;
    Attr blank_ = 0;  // the colour of the last clear, for rows not drawn on since
    // Inside a control sequence, and its parameter bytes so far.
    enum class Escape { None, Esc, Csi } escape_ = Escape::None;
    std::string params_;
};

// The game's text stream, written straight into a screen buffer, unbuffered, so
// each character lands at the caret and in the colours in force when it was written.
class ScreenStream : public std::streambuf {
public:
    explicit ScreenStream(Screen& screen) : screen_(screen) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    Screen& screen_;
};

}  // namespace term
