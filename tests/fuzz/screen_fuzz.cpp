// Fuzzes the screen buffer and the renderer together.
//
// The input is a series of operations on the buffer, as the game's console calls
// and text stream make them: text, newlines, erase-line, other control
// sequences and stray bytes, caret moves (inside and outside the buffer),
// colours, clears, terminal resizes (some past the corner the renderer keeps),
// repaints after a suspend (into a terminal with or without BCE), and frames.
// After each one the buffer must match a plain model of the stream rules; each
// frame is played into a small terminal emulator that must then show exactly
// what the buffer holds, with the cursor at the caret.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "posix/render.h"
#include "term/screen.h"

namespace {

using term::Glyph;

std::string escaped(const std::string& bytes) {
    std::string s;
    char buf[8];
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            s += static_cast<char>(c);
        } else {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            s += buf;
        }
    }
    return s;
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "screen/renderer: %s\n", what.c_str());
    std::abort();
}

// The stream rules, written out plainly.
struct Model {
    int width = term::Screen::MIN_WIDTH;
    int height = term::Screen::MIN_HEIGHT;
    std::vector<Glyph> cells = std::vector<Glyph>(static_cast<size_t>(width) * height, Glyph{' ', 0});
    int caretX = 0;
    int caretY = 0;
    term::Attr attr = 0;
    term::Attr blank = 0;  // the colour of the last clear, for cells added later

    Glyph& at(int x, int y) { return cells[static_cast<size_t>(y) * width + x]; }

    void nextRow() {
        caretX = 0;
        if (caretY < height - 1) caretY++;
    }
    void print(char c) {
        at(caretX, caretY) = Glyph{c, attr};
        if (++caretX == width) nextRow();
    }
    void eraseRow() {
        for (int x = 0; x < width; x++) at(x, caretY) = Glyph{' ', attr};
    }
    void clear() {
        for (Glyph& g : cells) g = Glyph{' ', attr};
        blank = attr;
        caretX = caretY = 0;
    }
    void fit(int w, int h) {
        if (w <= width && h <= height) return;
        Model grown;
        grown.width = w > width ? w : width;
        grown.height = h > height ? h : height;
        grown.cells.assign(static_cast<size_t>(grown.width) * grown.height, Glyph{' ', blank});
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) grown.at(x, y) = at(x, y);
        width = grown.width;
        height = grown.height;
        cells.swap(grown.cells);
    }
    void takeFrom(const term::Screen& s) {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) at(x, y) = s.at(x, y);
        caretX = s.caretX();
        caretY = s.caretY();
    }

    void check(const term::Screen& s, const char* after) const {
        const std::string where = std::string(" after ") + after;
        if (s.width() != width || s.height() != height)
            fail("buffer is " + std::to_string(s.width()) + "x" + std::to_string(s.height()) + ", expected " +
                 std::to_string(width) + "x" + std::to_string(height) + where);
        if (s.caretX() != caretX || s.caretY() != caretY)
            fail("caret at (" + std::to_string(s.caretX()) + ", " + std::to_string(s.caretY()) +
                 "), expected (" + std::to_string(caretX) + ", " + std::to_string(caretY) + ")" + where);
        if (s.attr() != attr) fail("attribute in force differs" + where);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const Glyph got = s.at(x, y);
                const Glyph& want = cells[static_cast<size_t>(y) * width + x];
                if (got != want)
                    fail("cell (" + std::to_string(x) + ", " + std::to_string(y) + ") holds '" +
                         escaped(std::string(1, got.ch)) + "'/" + std::to_string(got.attr) + ", expected '" +
                         escaped(std::string(1, want.ch)) + "'/" + std::to_string(want.attr) + where);
            }
    }
};

// The corner of the terminal the renderer keeps, smaller than the biggest
// terminal here, so that what lies beyond it is fuzzed too.
constexpr int KEPT_COLUMNS = 100;
constexpr int KEPT_ROWS = 40;

// A terminal that understands exactly what the layer may send: CUP, CUU, CUD,
// CUF, CUB, SGR with the 16 colours (none at all where it shows no colours),
// reverse video and underline on and off and SGR 0 (only where it shows no
// colours), ED 2, CR, LF, BS and printable characters.
// Anything else, text with no known colour or position, text that would wrap
// at the right edge, a move that leaves the screen or that terminals do
// differently (relative moves just past the right edge, LF where the tty may
// add a CR, LF on the bottom row) is a fault. Cells it has not been told about
// are unknown. Without BCE, an erase leaves the terminal's own colours.
class Terminal {
public:
    Terminal(int columns, int rows) { resize(columns, rows); }

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    void setBce(bool bce) { bce_ = bce; }
    void setColours(bool colours) { colours_ = colours; }

    void resize(int columns, int rows) {
        columns_ = columns;
        rows_ = rows;
        forget();
    }
    // What another program (the shell, while the game was suspended) left behind.
    void forget() {
        cells_.assign(static_cast<size_t>(columns_) * rows_, Cell{});
        x_ = y_ = -1;
        fg_ = bg_ = -1;
        looks_ = 0;  // the shell's pen, as the game leaves it: reset
        pendingWrap_ = false;
    }

    void play(const std::string& bytes) {
        size_t i = 0;
        while (i < bytes.size()) {
            const unsigned char c = bytes[i];
            if (c >= 0x20 && c < 0x7f) {
                print(static_cast<char>(c), bytes);
                i++;
                continue;
            }
            if (c == '\r' || c == '\n' || c == '\b') {
                format(c, bytes);
                i++;
                continue;
            }
            if (c != 0x1b || i + 1 >= bytes.size() || bytes[i + 1] != '[')
                fail("sends a byte it never should: " + escaped(bytes.substr(i, 8)) + " in " +
                     escaped(bytes));
            size_t j = i + 2;
            while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) j++;
            if (j >= bytes.size()) fail("sends an unfinished sequence in " + escaped(bytes));
            control(bytes.substr(i + 2, j - i - 2), bytes[j], bytes);
            i = j + 1;
        }
    }

    // The screen as the buffer holds it, where the two overlap; blank elsewhere.
    // Beyond the corner the renderer keeps, only that nothing is unknown.
    void expectShows(const term::Screen& s, const std::string& frame) const {
        for (int y = 0; y < rows_; y++)
            for (int x = 0; x < columns_; x++) {
                const Cell& shown = cells_[static_cast<size_t>(y) * columns_ + x];
                auto where = [&] {
                    return "terminal cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                };
                if (shown.ch < 0) fail(where() + " was never drawn; last frame " + escaped(frame));
                if (x >= s.width() || y >= s.height()) {
                    if (shown.ch != ' ') fail(where() + " beyond the buffer is not blank");
                    continue;
                }
                if (x >= KEPT_COLUMNS || y >= KEPT_ROWS) continue;
                const Glyph want = s.at(x, y);
                // Without colours, every cell shows in the terminal's own.
                const int wantBg = colours_ ? want.attr >> 4 & 0x0f : DEFAULT_COLOUR;
                const int wantFg = colours_ ? want.attr & 0x0f : DEFAULT_COLOUR;
                const int wantLooks = want.attr & term::LOOKS;
                // A blank shows no foreground, unless reversed or underlined.
                const bool same = shown.ch == static_cast<unsigned char>(want.ch) && shown.bg == wantBg &&
                                  shown.looks == wantLooks &&
                                  ((want.ch == ' ' && wantLooks == 0) || shown.fg == wantFg);
                if (!same)
                    fail(where() + " shows '" + escaped(std::string(1, static_cast<char>(shown.ch))) +
                         "' fg " + std::to_string(shown.fg) + " bg " + std::to_string(shown.bg) + " looks " +
                         std::to_string(shown.looks) + ", the buffer holds '" +
                         escaped(std::string(1, want.ch)) + "' attr " + std::to_string(want.attr) +
                         (bce_ ? "" : " (no BCE)") + (colours_ ? "" : " (no colours)") + "; last frame " +
                         escaped(frame));
            }
        const int wantX = s.caretX() < columns_ ? s.caretX() : columns_ - 1;
        const int wantY = s.caretY() < rows_ ? s.caretY() : rows_ - 1;
        if (x_ != wantX || y_ != wantY || pendingWrap_)
            fail("cursor at (" + std::to_string(x_) + ", " + std::to_string(y_) + ")" +
                 (pendingWrap_ ? " past the edge" : "") + ", caret at (" + std::to_string(s.caretX()) + ", " +
                 std::to_string(s.caretY()) + "); last frame " + escaped(frame));
    }

private:
    struct Cell {
        int ch = -1;  // unknown
        int fg = -1;
        int bg = -1;
        int looks = 0;
    };
    static constexpr int DEFAULT_COLOUR = -2;  // the terminal's own, after an erase without BCE

    static int consoleColor(int ansi) { return (ansi & 1) << 2 | (ansi & 2) | (ansi & 4) >> 2; }

    void print(char c, const std::string& frame) {
        if (x_ < 0 || y_ < 0) fail("writes text before placing the cursor in " + escaped(frame));
        if (fg_ == -1 || bg_ == -1) fail("writes text before setting both colours in " + escaped(frame));
        if (pendingWrap_) fail("writes past the right edge, which wraps, in " + escaped(frame));
        cells_[static_cast<size_t>(y_) * columns_ + x_] =
            Cell{static_cast<unsigned char>(c), fg_, bg_, looks_};
        if (x_ == columns_ - 1)
            pendingWrap_ = true;
        else
            x_++;
    }

    void format(unsigned char c, const std::string& frame) {
        if (y_ < 0)
            fail("sends " + escaped(std::string(1, c)) + " with the cursor unplaced in " + escaped(frame));
        if (c == '\r') {
            x_ = 0;
            pendingWrap_ = false;
        } else if (c == '\n') {
            if (x_ != 0 || pendingWrap_)
                fail("sends LF away from column 0, where a tty may add CR, in " + escaped(frame));
            if (y_ == rows_ - 1) fail("sends LF on the bottom row, which scrolls, in " + escaped(frame));
            y_++;
        } else {
            if (x_ <= 0 || pendingWrap_) fail("sends BS at column 0 or past the edge in " + escaped(frame));
            x_--;
        }
    }

    // Numbers of a sequence; a left-out one is 0, to mean its default.
    static std::vector<int> numbersOf(const std::string& params, const std::string& frame) {
        std::vector<int> numbers;
        size_t start = 0;
        while (start <= params.size()) {
            const size_t end =
                params.find(';', start) == std::string::npos ? params.size() : params.find(';', start);
            if (end - start > 5) fail("sends a malformed parameter in " + escaped(frame));
            numbers.push_back(end == start ? 0 : std::stoi(params.substr(start, end - start)));
            start = end + 1;
        }
        return numbers;
    }

    void control(const std::string& params, char final, const std::string& frame) {
        const std::vector<int> numbers = numbersOf(params, frame);
        auto move = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= columns_ || y >= rows_)
                fail("moves the cursor off a " + std::to_string(columns_) + "x" + std::to_string(rows_) +
                     " terminal with CSI " + params + final + " in " + escaped(frame));
            x_ = x;
            y_ = y;
            pendingWrap_ = false;
        };
        if (final == 'H') {
            if (numbers.size() > 2) fail("sends CSI " + params + "H in " + escaped(frame));
            const int row = numbers[0] ? numbers[0] : 1;
            const int column = numbers.size() > 1 && numbers[1] ? numbers[1] : 1;
            move(column - 1, row - 1);
        } else if (final >= 'A' && final <= 'D') {
            if (numbers.size() != 1) fail("sends CSI " + params + final + " in " + escaped(frame));
            if (x_ < 0 || y_ < 0 || pendingWrap_)
                fail("moves relatively from an unknown place or past the edge in " + escaped(frame));
            const int n = numbers[0] ? numbers[0] : 1;
            const int dx = final == 'C' ? n : final == 'D' ? -n : 0;
            const int dy = final == 'B' ? n : final == 'A' ? -n : 0;
            move(x_ + dx, y_ + dy);
        } else if (final == 'm') {
            for (int n : numbers) {
                const bool colour = (n >= 30 && n <= 37) || (n >= 40 && n <= 47) || n >= 90;
                if (colour && !colours_) fail("sends a colour to a terminal without in " + escaped(frame));
                if (n == 0 && colours_)
                    fail("resets the colours, which shows the terminal's own, in " + escaped(frame));
                if (n == 0) {
                    fg_ = bg_ = DEFAULT_COLOUR;
                    looks_ = 0;
                } else if (n == 7 || n == 27) {
                    looks_ = n == 7 ? looks_ | term::REVERSE : looks_ & ~term::REVERSE;
                } else if (n == 4 || n == 24) {
                    looks_ = n == 4 ? looks_ | term::UNDERLINE : looks_ & ~term::UNDERLINE;
                } else if (n >= 30 && n <= 37)
                    fg_ = consoleColor(n - 30);
                else if (n >= 90 && n <= 97)
                    fg_ = consoleColor(n - 90) | 8;
                else if (n >= 40 && n <= 47)
                    bg_ = consoleColor(n - 40);
                else if (n >= 100 && n <= 107)
                    bg_ = consoleColor(n - 100) | 8;
                else
                    fail("sends SGR " + std::to_string(n) + " in " + escaped(frame));
            }
        } else if (final == 'J' && params == "2") {
            // Erased cells take the background in force, or with no BCE the terminal's own.
            if (bg_ == -1) fail("erases the screen with no background set in " + escaped(frame));
            if (looks_ != 0) fail("erases the screen reversed or underlined in " + escaped(frame));
            const Cell blank = bce_ ? Cell{' ', fg_, bg_, 0} : Cell{' ', DEFAULT_COLOUR, DEFAULT_COLOUR, 0};
            for (Cell& c : cells_) c = blank;
        } else {
            fail("sends CSI " + params + final + " in " + escaped(frame));
        }
    }

    int columns_ = 0;
    int rows_ = 0;
    bool bce_ = false;
    bool colours_ = true;
    std::vector<Cell> cells_;
    int x_ = -1;
    int y_ = -1;
    int fg_ = -1;
    int bg_ = -1;
    int looks_ = 0;             // reverse video and underline in force
    bool pendingWrap_ = false;  // a character at the right edge leaves the cursor there, about to wrap
};

class Input {
public:
    Input(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const std::uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

struct Session {
    term::Screen screen;
    Model model;
    term::Renderer renderer{KEPT_COLUMNS, KEPT_ROWS};
    Terminal terminal{80, 24};  // the renderer's size until it is told one
    bool bce = false;           // as the renderer: no BCE until told otherwise
    bool colours = true;

    void write(const std::string& bytes) {
        for (char c : bytes) screen.write(c);
    }

    void frame() {
        const std::string bytes = renderer.frame(screen);
        terminal.play(bytes);
        terminal.expectShows(screen, bytes);
        const std::string again = renderer.frame(screen);
        if (!again.empty()) fail("a frame with nothing changed sends " + escaped(again));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Input in(data, size);
    Session s;

    while (!in.empty()) {
        const std::uint8_t op = in.next();
        const int arg = op >> 3;
        switch (op & 7) {
        case 0: {  // text
            for (int n = arg + 1; n > 0; n--) {
                const char c = static_cast<char>(0x20 + in.next() % 95);
                s.screen.write(c);
                s.model.print(c);
            }
            s.model.check(s.screen, "text");
            break;
        }
        case 1:  // newlines
            for (int n = arg % 4 + 1; n > 0; n--) {
                s.screen.write('\n');
                s.model.nextRow();
            }
            s.model.check(s.screen, "a newline");
            break;
        case 2:  // erase the caret's row, the sequence sometimes split by a colour change
            if (arg & 1) {
                s.write("\x1b[");
                s.screen.setAttr(in.next());
                s.model.attr = s.screen.attr();
                s.write("2K");
            } else {
                s.write("\x1b[2K");
            }
            s.model.eraseRow();
            s.model.check(s.screen, "erase-line");
            break;
        case 3: {  // some other control sequence, swallowed whole
            std::string params;
            for (int n = arg % 6; n > 0; n--) params += static_cast<char>(0x30 + in.next() % 16);
            const char final = static_cast<char>(0x40 + in.next() % 63);
            s.write("\x1b[" + params + final);
            if (params == "2" && final == 'K') s.model.eraseRow();
            s.model.check(s.screen, ("CSI " + params + final).c_str());
            break;
        }
        case 4: {  // a byte that is neither text nor a newline nor Esc paints nothing
            std::uint8_t c = in.next();
            if ((c >= 0x20 && c < 0x7f) || c == '\n' || c == 0x1b) c = 0x07;
            s.screen.write(static_cast<char>(c));
            s.model.check(s.screen, "a control byte");
            break;
        }
        case 5: {  // caret move, a few cells either side of the buffer too
            const int x = in.next() % (s.model.width + 8) - 4;
            const int y = in.next() % (s.model.height + 8) - 4;
            const bool inside = x >= 0 && y >= 0 && x < s.model.width && y < s.model.height;
            if (s.screen.moveCaret(x, y) != inside) fail("moveCaret's answer is wrong for a move outside");
            if (inside) {
                s.model.caretX = x;
                s.model.caretY = y;
            }
            s.model.check(s.screen, "a caret move");
            break;
        }
        case 6:  // colour, or what stands in for cls
            if (arg & 1) {
                s.screen.clear();
                s.model.clear();
                s.model.check(s.screen, "a clear");
            } else {  // colours, sometimes with reverse video or underline
                s.screen.setAttr(static_cast<term::Attr>(in.next() | (arg >> 1 & 3) << 14));
                s.model.attr = s.screen.attr();
            }
            break;
        case 7:
            switch (arg & 3) {
            case 0: {  // a new terminal size; the layer grows the buffer to fit
                const int columns = 1 + in.next() % 120;
                const int rows = 1 + in.next() % 50;
                s.screen.fit(columns, rows);
                s.model.fit(columns, rows);
                s.model.check(s.screen, "a resize");
                s.renderer.setSize(columns, rows);
                // The terminal may reflow or drop what it showed, but only if the size changed.
                if (columns != s.terminal.columns() || rows != s.terminal.rows())
                    s.terminal.resize(columns, rows);
                break;
            }
            case 1:  // back from a suspend: the shell has drawn over everything
                s.renderer.invalidate();
                s.terminal.forget();
                if (arg & 4) {  // and the game runs on in a terminal with, or without, BCE
                    s.bce = !s.bce;
                    s.renderer.setBce(s.bce);
                    s.terminal.setBce(s.bce);
                }
                if (arg & 8) {  // or on one that shows, or does not show, colours
                    s.colours = !s.colours;
                    s.renderer.setColours(s.colours);
                    s.terminal.setColours(s.colours);
                }
                break;
            case 2:
                s.frame();
                break;
            case 3: {  // raw bytes, then a sequence the buffer swallows whatever state they left
                for (int n = (arg >> 2) + 1; n > 0; n--) s.screen.write(static_cast<char>(in.next()));
                s.write("\x1b[m");
                const int x = s.screen.caretX(), y = s.screen.caretY();
                if (x < 0 || y < 0 || x >= s.screen.width() || y >= s.screen.height())
                    fail("caret left the buffer after raw bytes");
                s.model.takeFrom(s.screen);
                s.model.check(s.screen, "raw bytes");
                break;
            }
            }
            break;
        }
    }
    s.frame();
    return 0;
}
