// The Windows end-to-end driver: x-and-0.exe in a console of its own, typed at
// with WriteConsoleInput and read back, cell by cell, with ReadConsoleOutput.
// It is a Windows program, and runs the same on Windows as under wine.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace xo_win {

struct Pos {
    int row;
    int col;
    bool operator==(const Pos& o) const { return row == o.row && col == o.col; }
};

// What a console is made as before the game starts in it.
struct ConsoleSetup {
    SHORT cols = 80;
    SHORT rows = 25;
    // The screen buffer's height, when taller than the window: a console with room
    // to scroll, as Windows and wine make them. 0: as tall as the window.
    SHORT bufferRows = 0;
    WORD attribute = 0x07;  // light grey on black, a new console's own
    DWORD inputMode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
    // The game leads a process group of its own, which Ctrl+Break can be sent to
    // (and which has Ctrl+C turned off, as Windows does for a new group).
    bool ownGroup = false;
    std::string program = "x-and-0.exe";  // beside the driver
    std::string arguments;                // after the program's name, e.g. "--help"
};

// One look at the console: every cell of the screen buffer, and the rest.
struct Screen {
    int cols = 0;
    int rows = 0;
    std::vector<CHAR_INFO> cells;
    Pos caret{0, 0};
    SMALL_RECT window{};  // the part of the buffer the console's window shows
    WORD attribute = 0;   // the colour in force
    DWORD inputMode = 0;
    DWORD outputMode = 0;

    char ch(int row, int col) const { return cells[size_t(row * cols + col)].Char.AsciiChar; }
    WORD attr(int row, int col) const { return cells[size_t(row * cols + col)].Attributes; }
    std::string dump() const;  // the text, row by row, for failure messages
};

class GameConsole {
public:
    // A new console made as `setup` says, and the game started in it.
    explicit GameConsole(const ConsoleSetup& setup = {});
    ~GameConsole();
    GameConsole(const GameConsole&) = delete;
    GameConsole& operator=(const GameConsole&) = delete;

    // Each character as one key press (Enter is '\r', Esc '\x1b').
    void type(const std::string& keys);
    // One key press: its virtual key, the character it gives, and the state of
    // Ctrl, Alt, Shift and of the grey keys (ENHANCED_KEY).
    void press(WORD vk, char ch, DWORD state = 0);
    // The mouse at `at`: its buttons (FROM_LEFT_1ST_BUTTON_PRESSED...) pressed and
    // released, or with MOUSE_WHEELED the wheel turned (its turn in their high word);
    // `state` holds Ctrl, Alt and Shift.
    void mouse(Pos at, DWORD buttons, DWORD flags = 0, DWORD state = 0);
    void click(Pos at) { mouse(at, FROM_LEFT_1ST_BUTTON_PRESSED); }
    // The console's window moved `rows` down the buffer (its size kept), as a turn
    // of the wheel moves wine's, whatever the input mode: three rows a notch, with
    // no input record at all. Wheel records, which Windows may give, are mouse().
    void scrollWindow(int rows);

    // Ctrl+Break, sent to the game's own process group (ConsoleSetup::ownGroup);
    // false where the console cannot send it (wine 8.0 fails with error 6).
    bool controlBreak();

    Screen screen() const;
    // Looks at the console until `done` holds, for at most a few seconds; the
    // last look either way.
    Screen waitFor(const std::function<bool(const Screen&)>& done) const;

    bool running() const;
    // The exit code, once the game ends within a few seconds; throws otherwise.
    DWORD waitExit() const;

    // The console's state just before the game started.
    const Screen& before() const { return before_; }

private:
    HANDLE in_ = INVALID_HANDLE_VALUE;
    HANDLE out_ = INVALID_HANDLE_VALUE;
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    Screen before_;
};

}  // namespace xo_win
